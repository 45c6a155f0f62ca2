/*
 * Builds the end-of-level panels, the in-level menu and the coin shower as trees of objects, and
 * wires their buttons. Small helpers place a rectangle, then paint or write on it, and are
 * combined into cards, ribbons and buttons; siblings are made back to front. Build makes
 * FinalGameUI first, because the panels' buttons call it, and the builders fill in its fields and
 * those of WinPanelMeneger and LevelMenu as they go. The callbacks to these three hold a Ref and
 * test it, so a tap after the target is gone does nothing. Coins, shapes and rounded boxes get
 * their pictures through Lazy.
 */
#include "lobby/DebriefScreens.h"

#include <cmath>
#include <functional>

#include "core/GameData.h"
#include "level/AudioControll.h"
#include "lobby/CoinsEffect.h"
#include "lobby/DebriefArt.h"
#include "lobby/DebriefWidgets.h"
#include "lobby/FinalGameUI.h"
#include "lobby/TextWinCoins.h"
#include "lobby/WinPanelMeneger.h"
#include "platform/render/TextureGenerator.h"
#include "platform/ui/UI.h"

namespace DebriefScreens {
namespace {

// The panels' palette: deep indigo cards, a gold, red or blue ribbon, green main buttons.
constexpr Color kCard = Color::Hex(0x2A2350);
constexpr Color kCardEdge = Color::Hex(0x5B4FB0);
constexpr Color kWell = Color::Hex(0x1A1535);
constexpr Color kSoftInk = Color::Hex(0xB9B3E6);
constexpr Color kHint = Color::Hex(0x9C96C9);
constexpr Color kGold = Color::Hex(0xFFB800);
constexpr Color kGoldLip = Color::Hex(0xC97800);
constexpr Color kGoldText = Color::Hex(0xFFD23F);
constexpr Color kRed = Color::Hex(0xEF4444);
constexpr Color kRedLip = Color::Hex(0xB91C1C);
constexpr Color kGreen = Color::Hex(0x22C55E);
constexpr Color kGreenLip = Color::Hex(0x15803D);
constexpr Color kGreenInk = Color::Hex(0x14532D);
constexpr Color kBlue = Color::Hex(0x3B82F6);
constexpr Color kBlueLip = Color::Hex(0x1D4ED8);
constexpr Color kSlate = Color::Hex(0x64748B);
constexpr Color kSlateLip = Color::Hex(0x475569);
constexpr Color kToggle = Color::Hex(0x3A3170);
constexpr Color kHeart = Color::Hex(0xFF4D6D);

constexpr int kShapeTexture = 128;
// How many coins one shower throws: three waves.
constexpr int kShowerCoins = 30;
// Where the coin figure sits, from the middle of the win panel: the shower starts there.
constexpr float kWinCardY = -40.f;
// Counted from the middle of the card, not of the panel; with the card's own offset the figure
// sits at -40 + 392 = 352 above the panel's middle.
constexpr float kCoinFigureY = 392.f;

SpriteRef ShapeSprite(SpriteShape shape) {
    return MakeSprite("Shape", TextureGenerator::Shape(shape, kShapeTexture));
}
SpriteRef CoinSprite() {
    // Made on the first call and held for the run, so all the coins of the pile, the shower and
    // the counters share one sprite.
    static SpriteRef coin = MakeSprite("Coin", DebriefArt::Coin());
    return coin;
}

// An image whose picture is painted when it is first shown.
Image* Lazy(Image* image, std::function<SpriteRef()> paint) {
    // The image has no sprite until paint runs, which is after this function has returned.
    // Whatever paint captures must therefore be held by value, as Shaped and Rounded do.
    auto* lazy = image->gameObject().AddComponent<LazyPicture>();
    lazy->image = image;
    lazy->paint = std::move(paint);
    return image;
}

RectTransform* Element(const std::string& name, Transform& parent) {
    return RectTransform::Of(*GameObject::Create(name, &parent));
}

// Pinned at `anchor` of the parent, its pivot there plus `at`, of a fixed size.
RectTransform* Placed(const std::string& name, Transform& parent, Vector2 anchor, Vector2 at, Vector2 size,
                      Vector2 pivot = {0.5f, 0.5f}) {
    RectTransform* rt = Element(name, parent);
    // With both anchors at one point the size delta is the full size, and the rectangle keeps it
    // when the parent's size changes.
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}
RectTransform* Centred(const std::string& name, Transform& parent, Vector2 at, Vector2 size) {
    return Placed(name, parent, {0.5f, 0.5f}, at, size);
}

RectTransform* Stretched(const std::string& name, Transform& parent) {
    RectTransform* rt = Element(name, parent);
    // Anchored to opposite corners, the rectangle follows its parent; here the size delta is a
    // difference from the parent's size, so zero means equal.
    rt->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rt->SetSizeDelta({0.f, 0.f});
    rt->SetAnchoredPosition({0.f, 0.f});
    return rt;
}

Image* Paint(RectTransform* rt, Color color, SpriteRef sprite = nullptr, bool takesTaps = false) {
    auto* image = rt->gameObject().AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    // Off unless asked for, so that decoration does not swallow taps meant for what lies under it.
    // Only button faces and backdrops ask for it.
    image->raycastTarget = takesTaps;
    return image;
}

// A shape of the generator's (a disc, a heart), tinted.
Image* Shaped(RectTransform* rt, Color color, SpriteShape shape) {
    return Lazy(Paint(rt, color), [shape] { return ShapeSprite(shape); });
}

Text* Write(RectTransform* rt, const std::string& words, int fontSize, Color color, bool bold = true,
            Color outline = Color::Clear(), float outlineWidth = 0.f) {
    auto* text = rt->gameObject().AddComponent<Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = color;
    text->outlineColor = outline;
    text->outlineWidth = outlineWidth;
    // A caption lies over its button's face, so it must let the tap through to it.
    text->raycastTarget = false;
    return text;
}

// A rounded box of `size` (the rectangle's) in one colour.
Image* Rounded(RectTransform* rt, Vector2 size, Color color, float radius, bool takesTaps = false) {
    // The size is passed in, not read from rt, because a Stretched rectangle has a size delta of
    // zero. It must match what the rectangle will measure, or the painted corners are pulled out
    // of shape.
    const auto units = [](float v) { return static_cast<int>(std::lround(v)); };
    const int w = units(size.x), h = units(size.y), r = units(radius);
    return Lazy(Paint(rt, color, nullptr, takesTaps),
                [w, h, r] { return MakeSprite("RoundedBox", DebriefArt::RoundedBox(w, h, r)); });
}

// A card: a rounded panel with a lighter edge.
RectTransform* Card(Transform& parent, Vector2 at, Vector2 size) {
    constexpr float edge = 8.f;
    // The edge is a larger box behind the card: for 900 x 1300 it is 916 x 1316. Its radius grows
    // by the same 8, so the border keeps its width around the corners. The two are siblings, and
    // content belongs on the returned card.
    Rounded(Centred("Card Edge", parent, at, size + Vector2(2.f * edge)), size + Vector2(2.f * edge),
            kCardEdge, 70.f + edge);
    RectTransform* card = Centred("Card", parent, at, size);
    Rounded(card, size, kCard, 70.f);
    return card;
}

// The title on a ribbon across the top edge of a card.
void Ribbon(Transform& card, const std::string& title, Color face, Color lip, float width = 840.f) {
    // The pivot is the ribbon's middle, so of its 170 units 85 stand above the card's top edge and
    // 85 cover the card.
    RectTransform* ribbon = Placed("Ribbon", card, {0.5f, 1.f}, {0.f, 0.f}, {width, 170.f});
    Rounded(Centred("Lip", ribbon->transform(), {0.f, -14.f}, {width, 170.f}), {width, 170.f}, lip, 56.f);
    Rounded(Stretched("Face", ribbon->transform()), {width, 170.f}, face, 56.f);
    Write(Stretched("Title", ribbon->transform()), title, 74, Color::White(), true,
          Color::Hex(0x000000, 0.35f), 5.f);
}

// A full-screen dark layer that takes every tap the panel's controls miss.
Image* Backdrop(Transform& panel, Color tint) {
    return Paint(Stretched("Backdrop", panel), tint, nullptr, true);
}

// A button: a rounded face on a darker lip, a dark copy over the face for the pressed look,
// and the tap wired to `onTap`. Its captions go on the returned transform.
Button* MakeButton(Transform& parent, const std::string& name, Vector2 at, Vector2 size, Color face,
                   Color lip, std::function<void()> onTap) {
    // Half the shorter side gives a pill, and a full circle when the button is square, like the
    // gear and the toggles.
    const float radius = std::min(size.x, size.y) * 0.5f;
    RectTransform* root = Centred(name, parent, at, size);
    Transform& t = root->transform();
    // A clear lip means none is made, which is how the faint buttons ask for a flat face.
    if (lip.a > 0.f) Rounded(Centred("Lip", t, {0.f, -12.f}, size), size, lip, radius);
    Rounded(Stretched("Face", t), size, face, radius, true);
    // Starts fully transparent and lets taps pass to the face below. TapFeedback gets it together
    // with the button. Captions are added later by the callers and so lie above it.
    Image* shade = Rounded(Stretched("Shade", t), size, Color(0.f, 0.f, 0.f, 0.f), radius);
    auto* button = root->gameObject().AddComponent<Button>();
    button->onClick.AddListener(std::move(onTap));
    auto* feedback = root->gameObject().AddComponent<TapFeedback>();
    feedback->button = button;
    feedback->shade = shade;
    return button;
}

// A main call to action: a green button with the video badge and a caption.
Text* VideoButton(Transform& parent, const std::string& name, Vector2 at, Vector2 size,
                  const std::string& caption, std::function<void()> onTap, GameObject** out = nullptr) {
    Button* b = MakeButton(parent, name, at, size, kGreen, kGreenLip, std::move(onTap));
    Transform& t = b->transform();
    // For 800 x 200 the badge is 132 wide with its middle at -400 + 110 = -290, so it ends at
    // -224. The label below is 580 wide around 70 and starts at -220, just clear of the badge.
    const float badge = size.y * 0.66f;
    const float badgeX = -size.x * 0.5f + size.y * 0.55f;
    Shaped(Centred("Badge", t, {badgeX, 0.f}, {badge, badge}), Color::White(), SpriteShape::Circle);
    Write(Centred("Play", t, {badgeX + badge * 0.06f, 0.f}, {badge, badge}), "\u25B6",
          static_cast<int>(badge * 0.5f), kGreen);
    Text* label = Write(Centred("Label", t, {size.y * 0.35f, 0.f}, {size.x - size.y * 1.1f, size.y}), caption,
                        72, Color::White(), true, kGreenInk, 4.f);
    // The label is the return value because a caller may attach to it; out hands over the button's
    // object to callers that need to switch it on and off.
    if (out) *out = &b->gameObject();
    return label;
}

// A quiet way on: words on a faint pill.
void TextButton(Transform& parent, const std::string& name, Vector2 at, Vector2 size,
                const std::string& caption, std::function<void()> onTap) {
    Button* b =
        MakeButton(parent, name, at, size, Color(1.f, 1.f, 1.f, 0.1f), Color::Clear(), std::move(onTap));
    Write(Stretched("Label", b->transform()), caption, 46, Color::Hex(0xD6D2F5));
}

Button* PlainButton(Transform& parent, const std::string& name, Vector2 at, Vector2 size,
                    const std::string& caption, Color face, Color lip, std::function<void()> onTap) {
    Button* b = MakeButton(parent, name, at, size, face, lip, std::move(onTap));
    Write(Stretched("Label", b->transform()), caption, 50, Color::White(), true, Color::Hex(0x000000, 0.3f),
          3.f);
    return b;
}

Image* CoinImage(Transform& parent, const std::string& name, Vector2 at, float size) {
    return Lazy(Paint(Centred(name, parent, at, {size, size}), Color::White()), CoinSprite);
}

GameObject* Panel(const std::string& name, Transform& parent) {
    RectTransform* rt = Stretched(name, parent);
    // The group lets the whole panel be faded as one.
    rt->gameObject().AddComponent<CanvasGroup>();
    return &rt->gameObject();
}

std::string LevelCaption() {
    // The count is of levels already closed, so with 0 closed this reads LEVEL 1. GameData::ins
    // must be set before the panels are built, and the words are fixed at that moment.
    return "LEVEL " + std::to_string(GameData::ins->countCloseLevels + 1);
}

// ---------------------------------------------------------------- win panel

void BuildCoinPile(Transform& content) {
    Shaped(Centred("Glow", content, {0.f, 140.f}, {460.f, 460.f}), Color(1.f, 0.85f, 0.3f, 0.07f),
           SpriteShape::Circle);
    Shaped(Centred("Glow", content, {0.f, 140.f}, {330.f, 330.f}), Color(1.f, 0.85f, 0.3f, 0.08f),
           SpriteShape::Circle);
    struct Spot {
        float x, y, size;
    };
    // Listed in drawing order, the later over the earlier: the coin at (0, 90) overlaps its
    // neighbours at -75 and 75, and the one at the top comes last.
    const Spot pile[] = {{-150.f, 70.f, 120.f}, {150.f, 70.f, 120.f},  {-75.f, 80.f, 130.f},
                         {75.f, 80.f, 130.f},   {0.f, 90.f, 140.f},    {-105.f, 150.f, 120.f},
                         {105.f, 150.f, 120.f}, {-35.f, 170.f, 130.f}, {40.f, 175.f, 130.f},
                         {0.f, 245.f, 135.f}};
    for (const Spot& s : pile) CoinImage(content, "Pile Coin", {s.x, s.y}, s.size);
}

void BuildPreview(Transform& content, WinPanelMeneger& panel, const SkinLooks& looks) {
    RectTransform* rays = Centred("Rays", content, {0.f, 10.f}, {10.f, 10.f});
    // Each bar runs through the middle and shows on both sides, so six bars at steps of 30 degrees
    // look like twelve rays. They hang under one small rectangle so that a single spin turns them
    // all.
    for (int i = 0; i < 6; ++i) {
        RectTransform* ray = Centred("Ray", rays->transform(), {0.f, 0.f}, {70.f, 640.f});
        ray->transform().SetLocalEulerAngles({0.f, 0.f, 30.f * static_cast<float>(i)});
        Paint(ray, Color(1.f, 1.f, 1.f, 0.06f));
    }
    auto* spin = rays->gameObject().AddComponent<LoopingMotion>();
    spin->kind = LoopingMotion::Kind::Spin;
    spin->period = 18.f;
    Shaped(Centred("Glow", content, {0.f, 10.f}, {480.f, 480.f}), Color(1.f, 1.f, 1.f, 0.07f),
           SpriteShape::Circle);
    Shaped(Centred("Glow", content, {0.f, 10.f}, {360.f, 360.f}), Color(1.f, 1.f, 1.f, 0.07f),
           SpriteShape::Circle);
    Shaped(Centred("Shadow", content, {0.f, -182.f}, {300.f, 70.f}), Color(0.f, 0.f, 0.f, 0.32f),
           SpriteShape::Circle);
    // The icons are children of this rectangle, so one motion moves whichever of them is shown,
    // while the glow and the shadow stay still.
    RectTransform* preview = Centred("SkinPreview", content, {0.f, 10.f}, {430.f, 430.f});
    auto* bob = preview->gameObject().AddComponent<LoopingMotion>();
    bob->period = 1.6f;
    bob->amount = 1.04f;
    // One entry per monster, even one with no skins, so that the index in skinIco stays the
    // monster's number.
    panel.skinIco.resize(looks.size());
    for (size_t m = 0; m < looks.size(); ++m)
        for (size_t s = 0; s < looks[m].size(); ++s) {
            RectTransform* icon =
                Stretched("Skin " + std::to_string(m) + "_" + std::to_string(s), preview->transform());
            // The portrait only receives what it needs to paint: the monster's number, colour and
            // pattern. Its image has no sprite yet.
            auto* portrait = icon->gameObject().AddComponent<SkinPortrait>();
            portrait->image = Paint(icon, Color::White());
            portrait->monster = static_cast<int>(m);
            portrait->color = looks[m][s].color;
            portrait->pattern = looks[m][s].pattern;
            icon->gameObject().SetActive(false);
            // Appended in the order of looks, which makes skins[s] the icon of looks[m][s].
            // Running this twice on one panel would add a second set and break that match.
            panel.skinIco[m].skins.emplace_back(&icon->gameObject());
        }
}

// The coins of the shower and the counter they fly to share one rectangle: the panel's, its
// middle raised to the coin figure, so the coins burst from the figure and their anchors at
// the top right corner are the counter's.
CoinsEffect* BuildShower(Transform& win) {
    RectTransform* area = Stretched("CoinShower", win);
    const float figure = kWinCardY + kCoinFigureY;
    // Raising the lower edge by 2 * 352 = 704 lifts the middle by half of that, while the top edge
    // and both its corners stay where they are.
    area->SetOffsetMin({0.f, 2.f * figure});
    area->SetOffsetMax({0.f, 0.f});
    auto* effect = area->gameObject().AddComponent<CoinsEffect>();

    // Its right edge ends 35 units from the corner (205 - 170) and its top 42 below it (100 - 58).
    // It is made before the coins, so they fly over it.
    RectTransform* counter =
        Placed("CoinCounter", area->transform(), {1.f, 1.f}, {-205.f, -100.f}, {340.f, 116.f});
    Rounded(counter, {340.f, 116.f}, Color(0.f, 0.f, 0.f, 0.45f), 58.f);
    Image* icon = CoinImage(counter->transform(), "Icon", {-112.f, 0.f}, 100.f);
    Text* balance = Write(Centred("Balance", counter->transform(), {48.f, 0.f}, {220.f, 100.f}), "0", 54,
                          Color::White(), true, Color::Hex(0x000000, 0.4f), 3.f);
    auto* shown = counter->gameObject().AddComponent<CoinCounter>();
    shown->text = balance;
    shown->coinsEffect = effect;
    shown->icon = &icon->rectTransform();
    effect->_endPos = counter;

    for (int i = 0; i < kShowerCoins; ++i) {
        Image* coin = CoinImage(area->transform(), "Coin", {0.f, 0.f}, 92.f);
        // Hidden until the shower uses them. Their order in _coins is the order in which they are
        // thrown.
        coin->gameObject().SetActive(false);
        effect->_coins.emplace_back(&coin->rectTransform());
    }
    return effect;
}

}  // namespace

// The shower for a screen that has its own counter. Its area fills the parent of endPos, so the
// coins burst from that parent's middle, and an endPos anchored at the parent's top right corner
// is anchored at the area's too.
CoinsEffect* BuildCoinShower(RectTransform& endPos) {
    Transform* parent = endPos.transform().parent();
    // Without a parent there is no rectangle to share, so nothing is built and the caller must be
    // ready for null.
    if (!parent) return nullptr;
    RectTransform* area = Stretched("CoinShower", *parent);
    auto* effect = area->gameObject().AddComponent<CoinsEffect>();
    effect->_endPos = &endPos;
    for (int i = 0; i < kShowerCoins; ++i) {
        Image* coin = CoinImage(area->transform(), "Coin", {0.f, 0.f}, 92.f);
        coin->gameObject().SetActive(false);
        effect->_coins.emplace_back(&coin->rectTransform());
    }
    return effect;
}

namespace {

// One card with two bodies that share its ribbon, level caption and coin figure: the plain win and
// the skin offer. Both are left hidden here and handed to the panel component, which comes back
// through out while the object itself is returned.
GameObject* BuildWinPanel(Transform& parent, FinalGameUI& ui, const SkinLooks& looks, WinPanelMeneger*& out) {
    GameObject* win = Panel("WinLevel", parent);
    Transform& w = win->transform();
    auto* panel = win->AddComponent<WinPanelMeneger>();
    panel->finalGameUI = &ui;
    Backdrop(w, Color(0.03f, 0.02f, 0.09f, 0.84f));
    RectTransform* card = Card(w, {0.f, kWinCardY}, {900.f, 1300.f});
    Transform& c = card->transform();
    Ribbon(c, "LEVEL COMPLETE", kGold, kGoldLip);
    Write(Placed("Level", c, {0.5f, 1.f}, {0.f, -132.f}, {800.f, 64.f}), LevelCaption(), 44, kSoftInk);

    // The coin figure: "+100", and the multiplied sum after a claim.
    RectTransform* figure = Centred("CoinFigure", c, {0.f, kCoinFigureY}, {540.f, 150.f});
    Rounded(figure, {540.f, 150.f}, kWell, 75.f);
    CoinImage(figure->transform(), "Icon", {-180.f, 0.f}, 118.f);
    Text* amount = Write(Centred("Amount", figure->transform(), {50.f, 0.f}, {380.f, 140.f}), "+100", 100,
                         kGoldText, true, Color::Hex(0x6B3F00), 4.f);
    auto* coins = figure->gameObject().AddComponent<TextWinCoins>();
    coins->textCoins = amount;
    ui.textCoins = coins;

    // Captured by value in the callbacks below, each of which tests it before the call.
    Ref<FinalGameUI> fin(&ui);
    // The plain win: claim the multiplied reward for a video, or take the 100 and go on.
    RectTransform* standart = Stretched("StandartWin", c);
    Transform& s = standart->transform();
    BuildCoinPile(s);
    Text* claim = VideoButton(s, ClaimButton, {0.f, -215.f}, {800.f, 200.f}, "CLAIM x1", [fin] {
        if (fin) fin->Claim();
    });
    claim->gameObject().AddComponent<ClaimLabel>()->text = claim;
    Write(Centred("Hint", s, {0.f, -365.f}, {860.f, 60.f}), "Watch a video to multiply your coins", 36, kHint,
          false);
    // The offer has a button of the same name. That works for FindButton because it accepts only
    // one that is active in the hierarchy, so the body on show decides.
    TextButton(s, NextButton, {0.f, -500.f}, {460.f, 110.f}, "NO THANKS", [fin] {
        if (fin) fin->ContinueWin();
    });
    panel->standartWin = &standart->gameObject();

    // The offer: a skin (or a monster in one of its skins) for a video.
    RectTransform* offer = Stretched("SkinWin", c);
    Transform& o = offer->transform();
    Text* caption = Write(Centred("Caption", o, {0.f, 268.f}, {860.f, 90.f}), "NEW SKIN!", 64,
                          Color::Hex(0x7CF3A0), true, Color::Hex(0x0B3B1E), 4.f);
    BuildPreview(o, *panel, looks);
    // Left empty here; SkinOfferView holds this text and the caption.
    Text* name = Write(Centred("SkinName", o, {0.f, -248.f}, {860.f, 70.f}), "", 48, Color::White());
    auto* view = offer->gameObject().AddComponent<SkinOfferView>();
    view->winPanel = panel;
    view->caption = caption;
    view->skinName = name;
    Ref<WinPanelMeneger> wp(panel);
    // Shared by the two buttons below, since a skin and a monster are opened by the same call.
    auto openSkin = [wp] {
        if (wp) wp->OpenSkin();
    };
    GameObject* skinButton = nullptr;
    GameObject* monsterButton = nullptr;
    // Both buttons stand at the same spot with the same size, so only one of them should be active
    // at a time; the panel gets both objects for that.
    VideoButton(o, GetSkinButton, {0.f, -392.f}, {800.f, 190.f}, "GET SKIN", openSkin, &skinButton);
    VideoButton(o, GetMonsterButton, {0.f, -392.f}, {800.f, 190.f}, "GET MONSTER", openSkin, &monsterButton);
    TextButton(o, NextButton, {0.f, -560.f}, {460.f, 100.f}, "NO THANKS", [fin] {
        if (fin) fin->ContinueWin();
    });
    panel->skinWin = &offer->gameObject();
    panel->buttonSkin = skinButton;
    panel->buttonMonster = monsterButton;

    // Built last and on the panel itself, not on the card, so that the coins are drawn over
    // everything else and can leave the card.
    ui.coinsEffect = BuildShower(w);
    standart->gameObject().SetActive(false);
    offer->gameObject().SetActive(false);
    out = panel;
    return win;
}

// ---------------------------------------------------------------- fail panel

GameObject* BuildFailPanel(Transform& parent, FinalGameUI& ui) {
    GameObject* fail = Panel("GameOverUI", parent);
    Transform& f = fail->transform();
    Backdrop(f, Color::Hex(0x5A0B1A, 0.86f));
    RectTransform* card = Card(f, {0.f, -20.f}, {900.f, 1100.f});
    Transform& c = card->transform();
    Ribbon(c, "LEVEL FAILED", kRed, kRedLip);
    Write(Placed("Level", c, {0.5f, 1.f}, {0.f, -150.f}, {800.f, 70.f}), LevelCaption(), 46, kSoftInk);

    Shaped(Centred("Glow", c, {0.f, 185.f}, {430.f, 430.f}), Color(1.f, 0.3f, 0.45f, 0.08f),
           SpriteShape::Circle);
    // Shade, face and shine are children of this rectangle, so the beat scales them together; the
    // glow is its sibling and keeps its size.
    RectTransform* heart = Centred("Heart", c, {0.f, 185.f}, {290.f, 290.f});
    Shaped(Centred("Shade", heart->transform(), {0.f, -10.f}, {290.f, 290.f}), Color::Hex(0xB3143A),
           SpriteShape::Heart);
    Shaped(Stretched("Face", heart->transform()), kHeart, SpriteShape::Heart);
    Shaped(Centred("Shine", heart->transform(), {-62.f, 48.f}, {70.f, 50.f}), Color(1.f, 1.f, 1.f, 0.45f),
           SpriteShape::Circle);
    auto* beat = heart->gameObject().AddComponent<LoopingMotion>();
    beat->period = 0.9f;
    beat->amount = 1.08f;
    Write(Centred("Question", c, {0.f, -20.f}, {860.f, 70.f}), "Keep going from here?", 50, Color::White());

    Ref<FinalGameUI> fin(&ui);
    VideoButton(c, ReviveButton, {0.f, -170.f}, {800.f, 200.f}, "REVIVE", [fin] {
        if (fin) fin->FailRevive();
    });
    // Two buttons of 390 around -205 and 205 span -400 to 400 with a gap of 20, the same width as
    // the button above them.
    PlainButton(c, RestartButton, {-205.f, -375.f}, {390.f, 140.f}, "\u21BB  RESTART", kBlue, kBlueLip,
                [fin] {
                    if (fin) fin->Restart();
                });
    PlainButton(c, LobbyButton, {205.f, -375.f}, {390.f, 140.f}, "\u2302  LOBBY", kSlate, kSlateLip, [fin] {
        if (fin) fin->FailExitLobby();
    });
    return fail;
}

// ---------------------------------------------------------------- in-level menu

SpriteRef IconSprite(DebriefArt::Icon icon) {
    // Not passed through Lazy: the menu's components keep a sprite for each of the two states, so
    // all four sprites must exist from the start.
    return MakeSprite("Icon", DebriefArt::IconPicture(icon));
}

// Returns the icon's image with no sprite on it, which the caller must set.
Image* Toggle(Transform& card, const std::string& name, Vector2 at, const std::string& caption,
              std::function<void()> onTap) {
    Button* b = MakeButton(card, name, at, {200.f, 200.f}, kToggle, kWell, std::move(onTap));
    Image* icon = Paint(Centred("Icon", b->transform(), {0.f, 0.f}, {140.f, 140.f}), Color::White());
    // Hung on the card, not on the button, and outside its face: the button ends 100 below its
    // middle and the caption starts at 115.
    Write(Centred("Caption", card, at + Vector2(0.f, -145.f), {300.f, 60.f}), caption, 38, kSoftInk);
    return icon;
}

// The root carries the components and stays active, while only the popup inside it is shown and
// hidden. The root has no picture of its own, so taps beside the gear are not caught by it.
GameObject* BuildMenu(Transform& parent, FinalGameUI& ui, LevelMenu*& out) {
    RectTransform* root = Stretched("LevelMenu", parent);
    GameObject* obj = &root->gameObject();
    auto* menu = obj->AddComponent<LevelMenu>();
    menu->finalGameUI = &ui;
    Ref<LevelMenu> self(menu);
    // Turns a method of LevelMenu into a button callback. The inner function keeps its own copy of
    // the Ref, so it may outlive this builder.
    auto call = [self](void (LevelMenu::*op)()) {
        return [self, op] {
            if (self) (self.get()->*op)();
        };
    };

    Button* gear = MakeButton(root->transform(), MenuButton, {0.f, 0.f}, {150.f, 150.f},
                              Color(0.f, 0.f, 0.f, 0.4f), Color::Clear(), call(&LevelMenu::Open));
    RectTransform* gearRect = RectTransform::Of(gear->gameObject());
    // At the top right: the top left holds the level's coin and kill readings.
    gearRect->SetAnchors({1.f, 1.f}, {1.f, 1.f});
    gearRect->SetAnchoredPosition({-110.f, -110.f});
    Write(Stretched("Gear", gear->transform()), "\u2699", 100, Color::White());

    RectTransform* popup = Stretched("Popup", root->transform());
    Transform& p = popup->transform();
    Image* shade = Backdrop(p, Color(0.f, 0.f, 0.f, 0.6f));
    // The dark layer is a button too, so a tap on it closes the popup just as the X does.
    shade->gameObject().AddComponent<Button>()->onClick.AddListener(call(&LevelMenu::Close));
    RectTransform* card = Card(p, {0.f, 0.f}, {780.f, 1040.f});
    Transform& c = card->transform();
    // Narrower than on the other cards to leave room for the X: the ribbon ends 270 from the
    // middle, and the X starts at 390 - 62 - 55 = 273.
    Ribbon(c, "PAUSED", kBlue, kBlueLip, 540.f);
    Button* close = MakeButton(c, "ButtonClose", {0.f, 0.f}, {110.f, 110.f}, kWell, Color::Clear(),
                               call(&LevelMenu::Close));
    RectTransform* closeRect = RectTransform::Of(close->gameObject());
    closeRect->SetAnchors({1.f, 1.f}, {1.f, 1.f});
    closeRect->SetAnchoredPosition({-62.f, -62.f});
    Write(Stretched("X", close->transform()), "\u2715", 54, Color::White());

    // Placed on the root beside LevelMenu, not in the popup, so it is not switched off when the
    // popup is hidden.
    auto* sound = obj->AddComponent<AudioControll>();
    sound->onAudio = IconSprite(DebriefArt::Icon::SoundOn);
    sound->offAudio = IconSprite(DebriefArt::Icon::SoundOff);
    sound->icoAudio = Toggle(c, SoundButton, {-150.f, 250.f}, "SOUND", call(&LevelMenu::ToggleSound));
    // Both toggles start out with the picture for on; no saved setting is read here.
    sound->icoAudio->sprite = sound->onAudio;
    menu->audioControll = sound;
    menu->onVibration = IconSprite(DebriefArt::Icon::VibrationOn);
    menu->offVibration = IconSprite(DebriefArt::Icon::VibrationOff);
    menu->icoVibration =
        Toggle(c, VibrationButton, {150.f, 250.f}, "VIBRATION", call(&LevelMenu::ToggleVibration));
    menu->icoVibration->sprite = menu->onVibration;

    PlainButton(c, ResumeButton, {0.f, -50.f}, {600.f, 150.f}, "RESUME", kGreen, kGreenLip,
                call(&LevelMenu::Close));
    PlainButton(c, MenuRestartButton, {0.f, -218.f}, {600.f, 130.f}, "\u21BB  RESTART", kBlue, kBlueLip,
                call(&LevelMenu::Restart));
    PlainButton(c, MenuLobbyButton, {0.f, -378.f}, {600.f, 130.f}, "\u2302  LOBBY", kSlate, kSlateLip,
                call(&LevelMenu::ExitLobby));
    menu->popup = &popup->gameObject();
    // Hidden only after everything in it is made and wired, so the level starts with just the gear
    // showing.
    popup->gameObject().SetActive(false);
    out = menu;
    return obj;
}

}  // namespace

Built Build(Transform& parent, const SkinLooks& looks) {
    // Components wake when the whole screen is built and the panels are hidden.
    BuildScope scope;
    Built built;
    // First of all, since the menu and both panels keep a reference to it.
    built.finalGameUI = Stretched("FinalGameUI", parent)->gameObject().AddComponent<FinalGameUI>();
    // The menu comes before the panels, so that a panel, once shown, covers the gear and its
    // backdrop takes the taps.
    built.menu = BuildMenu(parent, *built.finalGameUI, built.levelMenu);
    built.gameOverUI = BuildFailPanel(parent, *built.finalGameUI);
    built.winLevel = BuildWinPanel(parent, *built.finalGameUI, looks, built.winPanel);
    // Both must be hidden while scope is still alive, as it ends with this function and the
    // components wake then.
    built.gameOverUI->SetActive(false);
    built.winLevel->SetActive(false);
    return built;
}

SkinLooks PlainLooks(const GameData& data) {
    SkinLooks looks;
    for (const PlayerUnit& unit : data.playerUnits) {
        std::vector<SkinLook> skins;
        for (size_t i = 0; i < unit.skins.size(); ++i) {
            // Five shades that then repeat: 0.85 for skin 0 down to 0.37 for skin 4, and 0.85
            // again for skin 5. The blue channel, 5 percent stronger, peaks at about 0.89 and so
            // stays below 1.
            const float k = 0.85f - 0.12f * static_cast<float>(i % 5);
            skins.push_back({Color(k, k, k * 1.05f, 1.f), "plain"});
        }
        looks.push_back(std::move(skins));
    }
    return looks;
}

Button* FindButton(GameObject& root, const std::string& name) {
    // The first match in the order of the list wins. A button that is hidden, itself or through a
    // parent, is passed over, and null comes back when none is left.
    for (Button* b : root.GetComponentsInChildren<Button>())
        if (b->gameObject().name == name && b->gameObject().activeInHierarchy()) return b;
    return nullptr;
}

}  // namespace DebriefScreens
