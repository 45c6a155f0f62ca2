/*
 * Lays out the skin shop from code. Build makes the interface tree and fills in the Shop
 * component's fields, BuildStage sets up the 3D surroundings, and BuildOpenButton adds the lobby's
 * way in. The layout decides nothing about skins itself: taps go to Shop's methods through a Ref
 * that is tested first, and Shop is handed the parts it has to work with. Build comes before
 * BuildOpenButton, which needs a Shop to attach to, and GameData::ins must be set before Build,
 * which reads the monsters and their skins once to make the tabs and cards.
 */
#include "lobby/ShopScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameData.h"
#include "lobby/ButtonSkinShop.h"
#include "lobby/ScreenKit.h"
#include "lobby/Shop.h"
#include "lobby/SkinControll.h"
#include "platform/anim/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ShopScreen {

namespace {

using namespace kit;

// The part of the panel above the screen's foot. Build makes the panel 1000 + 60 = 1060 tall and
// lowers it by 60, so its top edge stands at 1000, and the arrows are placed from that edge.
constexpr float kPanelHeight = 1000.f;
// The middle of the stage between the panel and the name, above the panel's top.
constexpr float kStageMiddle = 225.f;
constexpr float kPanelInset = 30.f;
// The panel reaches this far below the screen, so only its top corners show.
constexpr float kPanelBelow = 60.f;
// Three cards and two gaps take 3 * 300 + 2 * 30 = 960, which fits the panel's width of 1080 - 2 *
// 30 = 1020. Change the columns, the cell or the gap only with that sum in mind.
constexpr int kColumns = 3;
constexpr Vector2 kCell{300.f, 320.f};
constexpr float kGap = 30.f;
constexpr Color kCellBack = Color::Hex(0xFFFFFF);
constexpr Color kWornBack = Color::Hex(0x7BE495);
// Both the paint of a new tab and Shop's markerColor, so a tab starts out in the unselected tint.
constexpr Color kTab = Color(1.f, 1.f, 1.f, 0.28f);

// Where skin card `k` of `count` stands in the panel, from the panel's top centre.
Vector2 CellPlace(int k, int count, float top) {
    // Rounds up, so 5 cards give (5 + 2) / 3 = 2 rows. `k` must be below `count`, or the last
    // row's size comes out wrong.
    const int rows = (count + kColumns - 1) / kColumns;
    const int row = k / kColumns, column = k % kColumns;
    // A last row that is not full is centred under the ones above.
    const int inRow = row == rows - 1 ? count - row * kColumns : kColumns;
    // Column steps are 330 wide and centred on 0. A full row stands at -330, 0 and 330; with 5
    // cards the last row holds 2, at -165 and 165.
    const float x =
        (static_cast<float>(column) - (static_cast<float>(inRow) - 1.f) * 0.5f) * (kCell.x + kGap);
    // Rows go down from `top` to the cards' centres: with top = -110 the first row is at -110 -
    // 160 = -270 and the second 350 lower, at -620.
    const float y = top - kCell.y * 0.5f - static_cast<float>(row) * (kCell.y + kGap);
    return {x, y};
}

// Builds one card and hands its changing parts to the ButtonSkinShop on it: the face, the picture,
// the name, and the objects for price, video, shade and worn mark. The card stands for index `k`
// whichever monster is selected, so the name is left blank here.
ButtonSkinShop* SkinCard(Transform* grid, int k, Vector2 at, Shop& shop) {
    RectTransform* card = Centered("Skin" + std::to_string(k), grid, {0.5f, 1.f}, at, kCell);
    auto* button = card->gameObject().AddComponent<ButtonSkinShop>();
    button->colorCloseSkin = kCellBack;
    button->colorOpenSkin = kWornBack;

    // A soft shadow under the card lifts it off the panel.
    RectTransform* shadow = Centered("Shadow", &card->transform(), Vector2(0.5f), {0.f, -8.f}, kCell);
    RoundedFill(shadow, Color(0.f, 0.f, 0.f, 0.28f), 44.f);
    RectTransform* face = Stretched("Face", &card->transform());
    face->SetSizeDelta(Vector2(0.f));
    // 150 by 160 is half of kCell, which keeps the shape in the card's proportions; change the two
    // together.
    button->bgButton = Paint(face, kCellBack, RoundedRect(150, 160, 22, 0.12f), true);
    // The callback outlives this call, so it keeps its own copy of a Ref and tests it at each tap.
    Ref<Shop> shopRef(&shop);
    MakeButton(button->bgButton.get(), [shopRef, k] {
        if (shopRef) shopRef->SelectSkinButton(k);
    });

    // The disc is 196 across behind a picture of 180, so a rim of about 8 shows round the ball.
    RectTransform* well = Centered("Well", &card->transform(), Vector2(0.5f), {0.f, 50.f}, Vector2(196.f));
    Paint(well, Color::Hex(0xE3E8F2), Disc());
    RectTransform* ico = Centered("Ico", &card->transform(), Vector2(0.5f), {0.f, 52.f}, Vector2(180.f));
    button->icoSkin = Paint(ico, Color::White());

    // Has the picture's exact place and size and is made after it, so it dims the ball and leaves
    // the well's rim alone.
    RectTransform* shade = Centered("Closed", &card->transform(), Vector2(0.5f), {0.f, 52.f}, Vector2(180.f));
    Paint(shade, Color(0.08f, 0.1f, 0.2f, 0.2f), Disc());
    button->closedShade = &shade->gameObject();

    RectTransform* name = Centered("Name", &card->transform(), Vector2(0.5f), {0.f, -72.f}, {280.f, 56.f});
    button->textName = Write(name, "", 40, Ink);

    // The marks along the card's foot: the price, or the video for a reward.
    RectTransform* price = Centered("Price", &card->transform(), Vector2(0.5f), {0.f, -132.f}, {210.f, 70.f});
    RoundedFill(price, Green, 35.f, 0.25f);
    Coin("Coin", &price->transform(), Vector2(0.5f), {-62.f, 0.f}, 50.f);
    RectTransform* priceText =
        Centered("Text", &price->transform(), Vector2(0.5f), {24.f, 0.f}, {130.f, 70.f});
    // The price is written once, when the card is built; it is the same constant on each card.
    Write(priceText, std::to_string(Shop::PriceSkin), 42, Color::White(), TextAnchor::MiddleCenter, 3.f);
    button->moneyObject = &price->gameObject();

    // Has the same place and size as the price, so the two are alternatives and should not be
    // shown together.
    RectTransform* video = Centered("Video", &card->transform(), Vector2(0.5f), {0.f, -132.f}, {210.f, 70.f});
    RoundedFill(video, Video, 35.f, 0.25f);
    RectTransform* videoText =
        Centered("Text", &video->transform(), Vector2(0.5f), Vector2(0.f), {200.f, 70.f});
    Write(videoText, "\u25B6 FREE", 38, Color::White(), TextAnchor::MiddleCenter, 3.f);
    button->lockObject = &video->gameObject();

    // Sits on the card's top right corner: from its centre at (114, 124) it reaches 42 further, to
    // (156, 166), which is 6 past the card's edges at 150 and 160. The green dot of 70 on the
    // white disc of 84 leaves a white ring 7 wide.
    RectTransform* worn = Centered("Worn", &card->transform(), Vector2(0.5f), {114.f, 124.f}, Vector2(84.f));
    Paint(worn, Color::White(), Disc());
    RectTransform* wornDot = Centered("Dot", &worn->transform(), Vector2(0.5f), Vector2(0.f), Vector2(70.f));
    Paint(wornDot, Color::Hex(0x1FAA55), Disc());
    RectTransform* tick = Centered("Tick", &worn->transform(), Vector2(0.5f), {0.f, 2.f}, Vector2(84.f));
    Write(tick, "\u2714", 46, Color::White());
    button->selectMark = &worn->gameObject();
    return button;
}

// The big button at the panel's foot: `face` colour, a caption and what it costs.
GameObject* MainButton(Transform* panel, const std::string& name, const Color& face,
                       const std::string& caption, std::function<void()> onTap) {
    constexpr Vector2 size{780.f, 150.f};
    // The offset is from the panel's foot, which lies kPanelBelow under the screen, so 60 + 50
    // leaves the button 50 above the screen's edge.
    RectTransform* button = Placed(name, panel, {0.5f, 0.f}, {0.f, kPanelBelow + 50.f}, size);
    RectTransform* shadow = Centered("Shadow", &button->transform(), {0.5f, 0.5f}, {0.f, -10.f}, size);
    RoundedFill(shadow, Color(0.f, 0.f, 0.f, 0.35f), 60.f);
    RectTransform* top = Stretched("Face", &button->transform());
    // Half of `size` each way, 390 by 75 for 780 by 150, to keep the proportions.
    Image* image = Paint(top, face, RoundedRect(390, 75, 30, 0.3f), true);
    MakeButton(image, std::move(onTap));
    // Set to the left so that the button's right end is free for the badge that Build adds, the
    // cost or the video mark.
    RectTransform* label = Placed("Caption", &button->transform(), {0.f, 0.5f}, {50.f, 0.f}, {540.f, 120.f});
    Write(label, caption, 50, Color::White(), TextAnchor::MiddleLeft, 4.f);
    return &button->gameObject();
}

// The backdrop's picture: a violet night lit from behind the pedestal, with soft specks
// of light drifting in it.
constexpr int kBackdropW = 128, kBackdropH = 192;

// Works out each pixel in layers: a base that darkens away from the glow's centre, the glow
// itself, then the specks. It runs as the painter of the deferred texture in Backdrop, and both
// take their size from the same constants.
TextureHandle PaintBackdrop() {
    constexpr int kW = kBackdropW, kH = kBackdropH;
    TextureHandle t = Texture2D::Create("ShopBackdrop", kW, kH);
    TexturePixels* px = Texture2D::PixelsOf(t);
    const Color deep = Color::Hex(0x1A1040), mid = Color::Hex(0x4B2A8C), glow = Color::Hex(0xB58CFF);
    struct Speck {
        float x, y, r, a;
    };
    const Speck specks[] = {{0.18f, 0.78f, 0.035f, 0.5f}, {0.8f, 0.84f, 0.05f, 0.35f},
                            {0.9f, 0.6f, 0.03f, 0.45f},   {0.1f, 0.52f, 0.045f, 0.3f},
                            {0.32f, 0.92f, 0.025f, 0.5f}, {0.66f, 0.7f, 0.03f, 0.4f},
                            {0.55f, 0.9f, 0.04f, 0.3f},   {0.25f, 0.66f, 0.02f, 0.6f}};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Pixel centres as fractions of the picture, so the shapes below do not depend on its
            // resolution.
            const float u = (static_cast<float>(x) + 0.5f) / kW, v = (static_cast<float>(y) + 0.5f) / kH;
            // An oval glow centred a little below the middle, where the monster stands.
            const float dx = (u - 0.5f) * 1.3f, dy = (v - 0.45f) * 0.9f;
            // At the centre d is 0, giving the mid violet moved 55% towards the glow. The glow has
            // faded out by d = 0.55 / 1.5, about 0.37, and the base is fully dark from d = 1 / 1.6
            // = 0.625 on.
            const float d = std::sqrt(dx * dx + dy * dy);
            Color c = Color::Lerp(mid, deep, std::clamp(d * 1.6f, 0.f, 1.f));
            c = Color::Lerp(c, glow, std::clamp(0.55f - d * 1.5f, 0.f, 1.f));
            for (const Speck& s : specks) {
                // The height is scaled by 192 / 128 = 1.5 so that both distances are in picture
                // widths. Specks are then round in pixels, and a radius of 0.05 is 6.4 pixels.
                const float sx = (u - s.x), sy = (v - s.y) * (static_cast<float>(kH) / kW);
                // 1 at the speck's centre and 0 from its radius outwards. Squaring it below
                // softens the edge: halfway out a speck of strength 0.5 adds only 0.25 * 0.5 =
                // 0.125.
                const float k = std::clamp(1.f - std::sqrt(sx * sx + sy * sy) / s.r, 0.f, 1.f);
                c = Color::Lerp(c, Color::Hex(0xE9DDFF), k * k * s.a);
            }
            px->SetPixel(x, y, c);
        }
    // Raised once, after the last pixel is written, to mark the contents as changed.
    ++px->version;
    return t;
}

// One for the run, painted when first drawn.
TextureHandle Backdrop() {
    // The static keeps one handle, so every stage that is built shares the same picture.
    static const TextureHandle backdrop =
        Texture2D::Deferred("ShopBackdrop", kBackdropW, kBackdropH, PaintBackdrop);
    return backdrop;
}

// Position, scale and angles are local to `parent`, so the whole stage moves with it. The parts
// cast no shadows.
MeshRenderer* StagePart(const char* name, Transform* parent, const MeshPtr& mesh, const MaterialPtr& look,
                        const Vector3& at, const Vector3& scale, const Vector3& euler = Vector3(0.f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalEulerAngles(euler);
    auto* r = go->AddComponent<MeshRenderer>(mesh, look);
    r->castShadows = false;
    return r;
}

MaterialPtr Look(const char* name, const Color& color, const char* shader = Material::DefaultShader) {
    MaterialPtr m = Material::Create(name, shader);
    m->SetColor(Material::ColorProperty, color);
    return m;
}

}  // namespace

Transform* BuildStage(Transform* parent) {
    // Unlit and white, so the painted glow shows in its own colours whatever lights the stage has.
    MaterialPtr backdrop = Look("ShopBackdrop", Color::White(), "Unlit");
    backdrop->SetMainTexture(Backdrop());
    // Stands behind the pedestal at z = 9, turned a quarter about x so that the plane is upright
    // and faces the camera.
    StagePart("Backdrop", parent, Mesh::Plane(), backdrop, {0.f, 3.f, 9.f}, {2.6f, 1.f, 2.4f},
              {-90.f, 0.f, 0.f});
    StagePart("Floor", parent, Mesh::Cylinder(), Look("ShopFloor", Color::Hex(0x2C1F5E)), {0.f, -0.6f, 2.f},
              {22.f, 0.5f, 14.f});
    // The pedestal is three discs on one axis: the body 3.2 wide, a rim of 3.45 set lower so that
    // it shows as a gold ring round the body, and a lighter top of 2.8 that leaves a border of the
    // body's colour.
    StagePart("Pedestal", parent, Mesh::Cylinder(), Look("Pedestal", Color::Hex(0x7C5CFF)), {0.f, -0.2f, 0.f},
              {3.2f, 0.2f, 3.2f});
    StagePart("PedestalRim", parent, Mesh::Cylinder(), Look("PedestalRim", Color::Hex(0xFFC23A)),
              {0.f, -0.32f, 0.f}, {3.45f, 0.12f, 3.45f});
    StagePart("PedestalTop", parent, Mesh::Cylinder(), Look("PedestalTop", Color::Hex(0xA48BFF)),
              {0.f, -0.01f, 0.f}, {2.8f, 0.02f, 2.8f});
    // Turned to the camera: a model built facing +z, as the levels build them, faces it.
    GameObject* spot = GameObject::Create("ModelSpot", parent);
    spot->transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
    return &spot->transform();
}

View Build(Transform* canvas, const Wiring& wiring) {
    // Fields are set before anything wakes, as a scene file sets them.
    BuildScope scope;
    // Dereferenced without a test, so the game data must exist before the shop is built.
    const GameData& gd = *GameData::ins;
    // Shop sits on this root while all that is drawn hangs under InterfaceShop. Hiding the
    // interface therefore leaves the object that carries Shop active.
    RectTransform* root = Stretched("SkinShop", canvas);
    auto* shop = root->gameObject().AddComponent<Shop>();
    shop->buildPlayer = wiring.lobby;
    shop->interfaceLobby = wiring.interfaceLobby;
    shop->worldLobby = wiring.worldLobby;
    shop->worldShop = wiring.worldShop;
    shop->skinControlls = wiring.models;
    Ref<Shop> shopRef(shop);

    RectTransform* ui = Stretched("InterfaceShop", &root->transform());
    shop->interfaceShop = &ui->gameObject();
    Transform* top = &ui->transform();

    // Along the top: the coin counter, a place for an offer, the close button.
    RectTransform* coins = Placed("Coins", top, {0.f, 1.f}, {40.f, -50.f}, {330.f, 110.f});
    RoundedFill(coins, Color(0.04f, 0.06f, 0.14f, 0.72f), 55.f);
    RectTransform* coinIcon = Coin("Coin", &coins->transform(), {0.f, 0.5f}, {58.f, 0.f}, 84.f);
    RectTransform* coinText = Placed("Count", &coins->transform(), {0.f, 0.5f}, {112.f, 0.f}, {200.f, 110.f});
    auto* counter = coins->gameObject().AddComponent<CoinCounter>();
    counter->text = Write(coinText, "0", 54, Color::White(), TextAnchor::MiddleLeft, 3.f);
    // Shakes the whole coin counter, frame and figure together; Shop holds it as animError.
    auto* shake = coins->gameObject().AddComponent<Animator>();
    shake->model = &coins->gameObject();
    shake->playStyle = Animator::PlayStyle::Shake;
    shake->shakeDistance = 14.f;
    shop->animError = shake;
    // Left empty and returned in the View. The counter ends at 40 + 330 = 370, so the slot at 390
    // leaves a gap of 20.
    RectTransform* slot = Placed("OfferSlot", top, {0.f, 1.f}, {390.f, -50.f}, {330.f, 110.f});

    RectTransform* close = Placed("Close", top, {1.f, 1.f}, {-40.f, -45.f}, Vector2(120.f));
    Image* closeFace = Paint(close, Color::Hex(0xFF5A5F), Disc(), true);
    MakeButton(closeFace, [shopRef] {
        if (shopRef) shopRef->CloseShop();
    });
    RectTransform* cross = Stretched("X", &close->transform());
    Write(cross, "\u2715", 60, Color::White());

    // The monsters' tabs: every monster the shop shows, in a row that fits the screen.
    const int32_t monsters = static_cast<int32_t>(gd.playerUnits.size());
    // Holds monster numbers, not positions: if monster 1 is not shown, the tabs stand for 0, 2, 3
    // and so on.
    std::vector<int32_t> tabbed;
    for (int32_t m = 0; m < monsters; ++m)
        if (Shop::ShowsMonster(m)) tabbed.push_back(m);
    constexpr float kTabGap = 12.f;
    const float tabCount = static_cast<float>(tabbed.size());
    // There is one gap fewer than there are tabs. With no tabs the sum would be -12, so it is held
    // at 0.
    const float rowWidth = std::max(0.f, tabCount * Shop::MarkerSize.x + kTabGap * (tabCount - 1.f));
    RectTransform* tabs =
        Placed("Markers", top, {0.5f, 1.f}, {0.f, -200.f}, {rowWidth, Shop::SelectedMarkerSize.y});
    // Shrinks a row wider than 1000 to fit and never enlarges one: a width of 1250 gives 0.8, a
    // width of 600 stays at 1. The inner max keeps an empty row from dividing by zero.
    tabs->transform().SetLocalScale(Vector3(std::min(1.f, 1000.f / std::max(rowWidth, 1.f))));
    // Sized for all monsters and indexed by monster number, so the entries of monsters without a
    // tab stay unset.
    shop->imgButtons.resize(static_cast<size_t>(monsters));
    shop->tintMarkers = true;
    shop->markerColor = kTab;
    shop->selectedMarkerColor = Gold;
    for (size_t i = 0; i < tabbed.size(); ++i) {
        const int32_t m = tabbed[i];
        // Centre of tab `i`, counted from the row's middle. With three tabs the row is three
        // markers and 24 wide, which puts the middle tab at 0 and the others one marker and 12 to
        // either side.
        const float x = -rowWidth * 0.5f + Shop::MarkerSize.x * 0.5f +
                        static_cast<float>(i) * (Shop::MarkerSize.x + kTabGap);
        RectTransform* tab =
            Placed("Marker" + std::to_string(m), &tabs->transform(), {0.5f, 1.f}, {x, 0.f}, Shop::MarkerSize);
        Image* face = Paint(tab, kTab, RoundedRect(88, 50, 24), true);
        shop->imgButtons[static_cast<size_t>(m)] = face;
        MakeButton(face, [shopRef, m] {
            if (shopRef) shopRef->SelectMonster(m);
        });
        RectTransform* label = Stretched("Name", &tab->transform());
        Write(label, gd.playerUnits[m].nameMonster, 30, Color::White(), TextAnchor::MiddleCenter, 2.f);
    }

    // The panel at the foot; above it the stage, the monster's name over it and the arrows
    // either side of the model.
    RectTransform* panel = Placed("Panel", top, {0.5f, 0.f}, {0.f, -kPanelBelow},
                                  {1080.f - 2.f * kPanelInset, kPanelHeight + kPanelBelow});
    Paint(panel, Color(0.1f, 0.14f, 0.3f, 0.94f), RoundedRect(255, 250, 28, 0.35f));
    RectTransform* header = Stretched("Header", top);
    RectTransform* name =
        Centered("MonsterName", &header->transform(), {0.5f, 1.f}, {0.f, -390.f}, {760.f, 130.f});
    shop->textMonsterName = Write(name, "", 84, Color::White(), TextAnchor::MiddleCenter, 6.f);
    // The helper borrows Build's locals because it is only called below, but the tap callback
    // inside it lives on and so copies shopRef and `next`.
    auto arrow = [&](const char* id, float x, const char* glyph, bool next) {
        RectTransform* a =
            Centered(id, &header->transform(), {0.5f, 0.f}, {x, kPanelHeight + kStageMiddle}, Vector2(130.f));
        RectTransform* ring = Centered("Ring", &a->transform(), Vector2(0.5f), Vector2(0.f), Vector2(130.f));
        Paint(ring, Color(0.f, 0.f, 0.f, 0.25f), Disc());
        RectTransform* disc = Centered("Face", &a->transform(), Vector2(0.5f), Vector2(0.f), Vector2(112.f));
        Image* face = Paint(disc, Color::White(), Disc(), true);
        MakeButton(face, [shopRef, next] {
            if (!shopRef) return;
            if (next)
                shopRef->SlideNext();
            else
                shopRef->SlidePrew();
        });
        // Nudged 4 towards the side the arrow points to, so that the glyph looks centred in its
        // disc.
        RectTransform* g =
            Centered("Glyph", &a->transform(), Vector2(0.5f), {next ? 4.f : -4.f, 2.f}, Vector2(112.f));
        Write(g, glyph, 56, Navy);
    };
    arrow("Prew", -440.f, "\u276E", false);
    arrow("Next", 440.f, "\u276F", true);

    RectTransform* title = Placed("Title", &panel->transform(), {0.5f, 1.f}, {0.f, -24.f}, {900.f, 70.f});
    Write(title, "SKINS", 50, Color(1.f, 1.f, 1.f, 0.75f));

    // One card per skin index, as many as the monster with the most skins has.
    int count = 0;
    // The cards are shared by all monsters: with 2, 5 and 4 skins there are 5 cards, and the
    // monster with 2 has no skin for the last three. With no monsters no card is made.
    for (const PlayerUnit& unit : gd.playerUnits)
        count = std::max(count, static_cast<int>(unit.skins.size()));
    // Only a holder at the panel's top centre, where CellPlace measures from; its height of 10
    // does not bound the cards.
    Transform* grid =
        &Placed("Grid", &panel->transform(), {0.5f, 1.f}, Vector2(0.f), {1020.f, 10.f})->transform();
    // Cards are added in index order, so a card's position in buttonSkinShops equals the `k` its
    // tap sends. Starting at -110 clears the title, which ends at -94. Two rows end 780 below the
    // panel's top and the main button begins at 800, so there is height for two rows.
    for (int k = 0; k < count; ++k)
        shop->buttonSkinShops.push_back(SkinCard(grid, k, CellPlace(k, count, -110.f), *shop));

    // The random skin: for coins when it may be bought with them, else for a video.
    shop->randomButtonCoins = MainButton(&panel->transform(), "RandomCoins", Green, "RANDOM SKIN", [shopRef] {
        if (shopRef) shopRef->OpenRandomSkinCoins();
    });
    RectTransform* cost =
        Placed("Cost", &shop->randomButtonCoins->transform(), {1.f, 0.5f}, {-30.f, 0.f}, {200.f, 110.f});
    RoundedFill(cost, Color(0.f, 0.f, 0.f, 0.18f), 55.f);
    Coin("Coin", &cost->transform(), {0.f, 0.5f}, {44.f, 0.f}, 66.f);
    RectTransform* costText = Placed("Text", &cost->transform(), {1.f, 0.5f}, {-16.f, 0.f}, {130.f, 110.f});
    Write(costText, std::to_string(Shop::PriceRandomSkin), 50, Color::White(), TextAnchor::MiddleRight, 3.f);

    // Takes the same spot as the coin button, and so does the "all skins open" caption below.
    // Build leaves all three switched on, so Shop has to choose which one shows.
    shop->randomButtonAds = MainButton(&panel->transform(), "RandomVideo", Video, "RANDOM SKIN", [shopRef] {
        if (shopRef) shopRef->OpenRandomSkin();
    });
    RectTransform* play =
        Placed("Play", &shop->randomButtonAds->transform(), {1.f, 0.5f}, {-30.f, 0.f}, {200.f, 110.f});
    RoundedFill(play, Color(0.f, 0.f, 0.f, 0.18f), 55.f);
    Write(Stretched("Text", &play->transform()), "\u25B6 FREE", 46, Color::White(), TextAnchor::MiddleCenter,
          3.f);

    RectTransform* done =
        Placed("AllSkinsOpen", &panel->transform(), {0.5f, 0.f}, {0.f, kPanelBelow + 50.f}, {900.f, 150.f});
    Write(done, "\u2605 ALL SKINS OPEN \u2605", 56, Gold, TextAnchor::MiddleCenter, 4.f);
    shop->allSkinsOpen = &done->gameObject();

    // Done last and to the interface alone, so the shop starts closed with its tree complete.
    ui->gameObject().SetActive(false);
    return View{shop, coinIcon, &slot->transform()};
}

Button* BuildOpenButton(Transform* parent, Vector2 anchor, Vector2 at, Shop& shop) {
    // Fields are set before anything wakes, as a scene file sets them.
    BuildScope scope;
    // Needs a Shop that is already built: the tap opens it, and the dot below is stored in its
    // redNotif.
    RectTransform* rt = Placed("SkinShopButton", parent, anchor, at, {260.f, 150.f});
    Image* face = RoundedFill(rt, Color::Hex(0xB46CFF), 40.f, 0.3f, true);
    Ref<Shop> shopRef(&shop);
    Button* button = MakeButton(face, [shopRef] {
        if (shopRef) shopRef->OpenShop();
    });
    RectTransform* label = Stretched("Caption", &rt->transform());
    Write(label, "SKINS", 50, Color::White(), TextAnchor::MiddleCenter, 4.f);
    // Pushed 16 past the button's top right corner, so it reads as a badge. It starts hidden and
    // Shop has the handle to show it.
    RectTransform* dot = Placed("RedNotif", &rt->transform(), {1.f, 1.f}, {16.f, 16.f}, Vector2(56.f));
    Paint(dot, Alert, Disc());
    Write(Stretched("Mark", &dot->transform()), "!", 40, Color::White());
    shop.redNotif = &dot->gameObject();
    dot->gameObject().SetActive(false);
    return button;
}

}  // namespace ShopScreen
