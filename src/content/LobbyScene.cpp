/*
 * Builds the whole lobby in code: a 3D stage with one set of surroundings and one model per
 * monster, the shop's stage, the camera and light, and the canvas with its buttons, panels and
 * popups. The small components at the top run each frame or on a tap: they count the coins, frame
 * the monster, fill the bar of a closed monster and run the settings popup. BuildLobbyScene
 * creates the objects and hands them to the lobby's controller, which the arrow and foot buttons
 * call back. Order matters there: the shop is built before the controller, and the offers go in
 * last because their slots point at finished pieces.
 */
#include "content/LobbyScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "abilities/AnimateBoostBooton.h"
#include "abilities/PowerUp.h"
#include "abilities/UpgradePanel.h"
#include "ads/AppLovinMaxBehaviour.h"
#include "content/GameConfig.h"
#include "content/MonsterModel.h"
#include "contracts/AmplitudeManager.h"
#include "contracts/PvpArena.h"
#include "core/GameData.h"
#include "core/PauseGame.h"
#include "core/SceneHelpers.h"
#include "level/AudioControll.h"
#include "level/BackMusic.h"
#include "level/Player.h"
#include "level/Vibrations.h"
#include "lobby/BuildPlayer.h"
#include "lobby/DebriefArt.h"
#include "lobby/DebriefWidgets.h"
#include "lobby/LevelProgress.h"
#include "lobby/ScreenKit.h"
#include "lobby/Shop.h"
#include "lobby/ShopScreen.h"
#include "lobby/SkinControll.h"
#include "offers/CoinsOfferRV.h"
#include "offers/OfferScreens.h"
#include "offers/PvpScreens.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Easing.h"
#include "platform/anim/Tween.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureGenerator.h"
#include "platform/ui/UI.h"
#include "xpromo/XPromoScreens.h"

// ---------------------------------------------------------------- the coin counter

void LobbyCoinCounter::Start() {
    // The balance at the start is shown as it is. Setting the elapsed time to the full
    // CountSeconds marks the count as finished, so Update does not roll up from zero when the
    // lobby opens.
    target_ = GameData::ins->coins;
    shown_ = from_ = target_;
    elapsed_ = CountSeconds;
    if (text) text->text = std::to_string(target_);
}

// Watches the balance instead of being told of changes, so coins from any source set it off. A
// change restarts the count from the number now on screen, not from the old target. Going from 100
// to 200, half the time gives an eased 0.75 and shows 175; if the balance then becomes 300, the
// count runs on from 175 without a jump.
void LobbyCoinCounter::Update() {
    const int32_t coins = GameData::ins->coins;
    if (coins != target_) {
        from_ = shown_;
        target_ = coins;
        elapsed_ = 0.f;
        if (pop) pop->SetTrigger("Play");
    }
    // Once a count has finished there is nothing to do until the balance changes again.
    if (elapsed_ >= CountSeconds) return;
    // The whole number before the step is kept so that the label is rewritten only when the
    // visible figure differs, not on every frame of a slow count.
    const int32_t before = shown();
    elapsed_ = std::min(elapsed_ + Time::unscaledDeltaTime(), CountSeconds);
    const float k = Easing::Evaluate(Ease::OutQuad, elapsed_ / CountSeconds);
    // The last step takes the target itself, so rounding in the easing cannot leave the label one
    // coin off.
    shown_ = elapsed_ >= CountSeconds ? target_ : from_ + (target_ - from_) * k;
    if (text && shown() != before) text->text = std::to_string(shown());
}

// ---------------------------------------------------------------- the camera

void LobbyCamera::LateUpdate() {
    // The shop's edges are used only while its interface is visible and both of them were found.
    // With one missing, the camera keeps to the lobby's edges and the lobby's background instead
    // of mixing the two screens.
    const bool inShop = shopInterface && shopInterface->activeInHierarchy() && shopAbove && shopBelow;
    RectTransform* top = inShop ? shopAbove.get() : above.get();
    RectTransform* foot = inShop ? shopBelow.get() : below.get();
    // Both edges and a real screen height are needed below: the rectangles are divided by that
    // height to become viewport shares. Without them the camera keeps its last pose.
    if (!camera || !top || !foot || Screen::height <= 0) return;
    camera->backgroundColor = inShop ? shopBackground : lobbyBackground;
    const float screenHeight = static_cast<float>(Screen::height);
    // The gap in the viewport, 0 at the screen's foot and 1 at its top; never less than a sliver.
    const float bottom = Mathf::Clamp01(foot->ScreenRect().yMax() / screenHeight);
    // The gap's height is a divisor in the distance below. If the two edges met or crossed, the
    // distance would become infinite or negative, so the upper one is held at least a tenth of the
    // screen above the lower.
    const float upper = std::max(Mathf::Clamp01(top->ScreenRect().y / screenHeight), bottom + 0.1f);
    const float tanHalf = std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
    // At distance d the view is 2 * d * tanHalf high, and the subject should take the share `fill`
    // of the gap's part of it. Solved for d: a subject 3 high, fill 0.9, a gap of 0.4 and a 55
    // degree field give 3 / (2 * 0.52 * 0.9 * 0.4), about 8. The clamp keeps extreme layouts
    // between 6 and 40.
    const float distance = std::clamp(subjectHeight / (2.f * tanHalf * fill * (upper - bottom)), 6.f, 40.f);
    const float up = elevation * Mathf::Deg2Rad;
    Transform& t = camera->transform();
    // The camera stands on the positive Z side of the focus, raised by the elevation angle. The
    // position has to be set before the rotation, which is worked out from it.
    t.SetPosition(focus + Vector3(0.f, std::sin(up), std::cos(up)) * distance);
    // Looking at the monster puts it mid-screen; pitching down by this much lifts it to the gap.
    const float lift = std::atan(((upper + bottom) - 1.f) * tanHalf) * Mathf::Rad2Deg;
    // The gap's middle lies (upper + bottom - 1) half-screens above the centre. A gap from 0.5 to
    // 0.8 gives 0.3, and with a 55 degree field atan(0.3 * 0.52) is about 9 degrees. The tilt is
    // multiplied on the right so that it turns about the camera's own side axis, after the look at
    // the focus.
    t.SetRotation(QuatMath::LookRotation(focus - t.position()) * QuatMath::AngleAxis(lift, Vec3::right));
}

// ---------------------------------------------------------------- the way to a closed monster

void LockProgress::LateUpdate() {
    // Polls the selected monster late in the frame and compares the result with the last values
    // drawn, so moving to another monster or finishing a level needs no call from outside.
    const GameData& gd = *GameData::ins;
    const int32_t s = gd.selectUnit;
    // A selection outside the level table leaves the bar as it was.
    if (s < 0 || s >= static_cast<int32_t>(gd.playerLevels.size())) return;
    // A monster that needs no levels counts as needing one, which keeps the division below away
    // from zero. The clamp after it stops the bar at full when more levels are done than needed.
    // With 4 of 10 levels and a length of 560, the fill is 224 wide and the label reads "4 / 10".
    const int32_t needed = std::max(gd.playerLevels[s].sumOpenLevel, 1);
    const int32_t done = std::clamp(gd.countCloseLevels, 0, needed);
    if (done == done_ && needed == needed_) return;
    done_ = done;
    needed_ = needed;
    if (fill)
        fill->SetSizeDelta(
            {length * static_cast<float>(done) / static_cast<float>(needed), fill->sizeDelta().y});
    if (figure) figure->text = std::to_string(done) + " / " + std::to_string(needed);
}

// ---------------------------------------------------------------- the settings popup

bool LobbySettings::isOpen() const {
    return open_;
}

// Does nothing when already open, so a second tap neither restarts the animation nor tells the
// lobby twice. The sound and vibration switches are updated after the popup has been made active.
void LobbySettings::Open() {
    if (open_ || !popup) return;
    open_ = true;
    popup->SetActive(true);
    if (audioControll) audioControll->UpdateVibration();
    if (vibrations) vibrations->UpdateVibration();
    if (buildPlayer) buildPlayer->SettingsPopup(true);
    Transform& t = popup->transform();
    // A tween left from a quick close and reopen would write to the same scale, so it is stopped
    // before the new one starts. The popup grows from 0.9, and the OutBack ease carries it
    // slightly past 1 before it settles.
    Tween::Kill(&t);
    t.SetLocalScale(Vector3(0.9f));
    Tween::Scale(t, 1.f, 0.22f).SetEase(Ease::OutBack).SetUpdate(true);
}

// Reached from the cross, from a tap on the shade and from OnDisable. The open_ check pairs each
// SettingsPopup(true) with exactly one SettingsPopup(false), and makes the call from OnDisable
// harmless when the popup was never opened. The popup is tested again because it may already be
// gone by then.
void LobbySettings::Close() {
    if (!open_) return;
    open_ = false;
    if (popup) popup->SetActive(false);
    if (buildPlayer) buildPlayer->SettingsPopup(false);
}

// Wired to the SOUND button. The sound controller's switch is called OnEnebleVibration just like
// the vibration controller's, so the member it is called on decides which setting changes.
void LobbySettings::ToggleSound() {
    if (audioControll) audioControll->OnEnebleVibration();
}

void LobbySettings::ToggleVibration() {
    if (vibrations) vibrations->OnEnebleVibration();
}

void LobbySettings::OnDisable() {
    // The lobby's voices never stay held back behind a popup that went away.
    Close();
}

// ---------------------------------------------------------------- the scene

namespace content {

namespace {

using kit::Centered;
using kit::Paint;
using kit::Placed;
using kit::Stretched;
using kit::Write;

constexpr Color kPill = Color::Hex(0x15203A, 0.82f);
constexpr Color kPlayFace = Color::Hex(0xFFB321);
constexpr Color kPlayShade = Color::Hex(0xD0760A);
constexpr Color kTryFace = Color::Hex(0x8B5CF6);
constexpr Color kTryShade = Color::Hex(0x5B2FC0);
constexpr Color kOpenFace = Color::Hex(0x34C759);
constexpr Color kOpenShade = Color::Hex(0x1E8E3E);
constexpr Color kPointOn = Color::Hex(0xFFC23A);
constexpr Color kPointOff = Color::Hex(0x2A3560);

// The canvas's reference height, and where the upgrade panel's area lies above its foot.
constexpr float kPanelFoot = 300.f;
// Together with kPanelFoot this puts the panel between 300 and 1020 above the foot. The arrows at
// 1265 and the side column at 1050 are derived from the same two constants, so they move along
// when the panel's area changes.
constexpr float kPanelHeight = 720.f;
// How far above the area's foot the arrows stand: beside the monster's middle.
constexpr float kArrowHeight = kPanelFoot + kPanelHeight + 245.f;

// Works byte by byte. The cast to unsigned char is required, because std::toupper has undefined
// behaviour for negative values, which plain char can give for bytes above 127.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Makes a new material on each call, so the builders make one per kind of prop and share it among
// the pieces. An emission with zero alpha, the default, means no glow, and the emission property
// is then left untouched.
MaterialPtr Look(const std::string& name, Color color, Color emission = Color::Clear()) {
    MaterialPtr m = Material::Create(name);
    m->SetColor(Material::ColorProperty, color);
    if (emission.a > 0.f) m->SetColor(Material::EmissionColorProperty, emission);
    return m;
}

// Position, scale and angles are all local to the parent. The builders hang their pieces directly
// under one world object, so switching that object on or off shows or hides the whole set.
GameObject* Prop(const char* name, Transform* parent, const MeshPtr& mesh, const MaterialPtr& look,
                 const Vector3& at, const Vector3& scale, const Vector3& euler = Vector3(0.f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalEulerAngles(euler);
    go->AddComponent<MeshRenderer>(mesh, look);
    return go;
}

// ------------------------------------------------ the surroundings of each monster

struct Palette {
    // Colours as 0xRRGGBB. The first two make the sky's gradient and the third the ground; what
    // rock and accent colour is up to each world, for example bark and webs for the Spider.
    // accentGlow is the emission that goes with accent.
    uint32_t horizon, sky, ground, rock, accent, accentGlow;
};

// A sky from the horizon's colour up to the sky's, on a wall far behind the stage.
void Sky(Transform* root, const std::string& name, const Palette& p) {
    // The colour changes only with height, so two columns are enough. Of the 64 rows, 0 to 9 are
    // pure horizon (9 / 63 is still under 0.15), row 24 is about half way, and from row 38 on (38
    // / 63 is over 0.6) the sky's colour is reached.
    constexpr int kRows = 64;
    TextureHandle texture = Texture2D::Create(name + "Sky", 2, kRows);
    TexturePixels* px = Texture2D::PixelsOf(texture);
    for (int y = 0; y < kRows; ++y) {
        // The ground's far edge meets the wall a sixth of the way up; the sky deepens above it.
        const float t = Mathf::Clamp01((static_cast<float>(y) / (kRows - 1) - 0.15f) / 0.45f);
        const Color c = Color::Lerp(Color::Hex(p.horizon), Color::Hex(p.sky), t);
        for (int x = 0; x < 2; ++x) px->SetPixel(x, y, c);
    }
    ++px->version;
    // Unlit, so that the scene's light does not shade the gradient, and white, so that the
    // material's colour does not tint the texture.
    MaterialPtr sky = Material::Create(name + "Sky", "Unlit");
    sky->SetColor(Material::ColorProperty, Color::White());
    sky->SetMainTexture(texture);
    Prop("Sky", root, Mesh::Cube(), sky, {0.f, 20.f, -40.f}, {160.f, 60.f, 0.1f});
    Prop("Ground", root, Mesh::Cylinder(), Look(name + "Ground", Color::Hex(p.ground)), {0.f, -0.55f, -4.f},
         {40.f, 0.5f, 40.f});
}

// A place on the ground and one measure for the prop there. The height is not stored: each builder
// works it out from the size, so that a bigger prop also sits higher.
struct Spot {
    float x, z, size;
};

// Flattened spheres, 0.7 as high as they are wide. The centre rises by only a fifth of the size,
// so bigger rocks stay partly sunk instead of resting on a point: a size of 3 puts the centre at
// 0.3.
void Rocks(Transform* root, const MaterialPtr& rock, std::initializer_list<Spot> spots) {
    for (const Spot& s : spots)
        Prop("Rock", root, Mesh::Sphere(), rock, {s.x, -0.3f + s.size * 0.2f, s.z},
             {s.size, s.size * 0.7f, s.size});
}

// The Alien's moon: craters, glowing crystals and a saucer hanging in the sky.
void AlienWorld(Transform* w, const Palette& p) {
    const MaterialPtr rock = Look("AlienRock", Color::Hex(p.rock));
    const MaterialPtr crystal = Look("AlienCrystal", Color::Hex(p.accent), Color::Hex(p.accentGlow));
    Rocks(w, rock, {{-3.6f, -3.f, 1.4f}, {3.8f, -4.f, 1.8f}, {-6.f, -8.f, 2.6f}, {6.5f, -9.f, 3.f}});
    // The lean follows the X position, 12 degrees per unit, so crystals on the two sides tip
    // opposite ways and the outer ones more: -31 degrees at -2.6 and 55 degrees at 4.6.
    for (const Spot& s :
         {Spot{-2.6f, -2.2f, 0.9f}, Spot{2.9f, -2.8f, 1.2f}, Spot{-4.8f, -6.f, 1.5f}, Spot{4.6f, -7.f, 1.1f}})
        Prop("Crystal", w, Mesh::Cube(), crystal, {s.x, s.size * 0.45f - 0.3f, s.z},
             {s.size * 0.35f, s.size, s.size * 0.35f}, {0.f, 35.f, 12.f * s.x});
    const MaterialPtr hull = Look("Saucer", Color::Hex(0xC9D2E3));
    const MaterialPtr dome = Look("SaucerDome", Color::Hex(0x9FF0FF), Color::Hex(0x2F8FA8));
    Prop("Saucer", w, Mesh::Sphere(), hull, {-5.5f, 7.5f, -14.f}, {3.4f, 0.6f, 3.4f}, {0.f, 0.f, 8.f});
    Prop("SaucerDome", w, Mesh::Sphere(), dome, {-5.5f, 7.9f, -14.f}, {1.5f, 1.f, 1.5f});
}

// The Spider's dark wood: bare trees with webs strung between their branches.
void SpiderWorld(Transform* w, const Palette& p) {
    const MaterialPtr bark = Look("Bark", Color::Hex(p.rock));
    const MaterialPtr web = Look("Web", Color::Hex(p.accent), Color::Hex(p.accentGlow));
    // The sign of X decides the side. Branches and threads are shifted toward the middle of the
    // scene and the branch's slope is mirrored, so the trees reach inward over the stage from both
    // sides.
    for (const Spot& s : {Spot{-4.2f, -3.5f, 1.f}, Spot{4.5f, -4.5f, 1.2f}, Spot{-7.f, -10.f, 1.5f},
                          Spot{7.5f, -11.f, 1.6f}}) {
        Prop("Trunk", w, Mesh::Cylinder(), bark, {s.x, 2.f * s.size - 0.3f, s.z},
             {0.4f * s.size, 2.f * s.size, 0.4f * s.size}, {0.f, 0.f, s.x * 0.8f});
        Prop("Branch", w, Mesh::Cube(), bark, {s.x + (s.x < 0 ? 0.7f : -0.7f) * s.size, 3.f * s.size, s.z},
             {1.6f * s.size, 0.15f * s.size, 0.15f * s.size}, {0.f, 0.f, s.x < 0 ? 35.f : -35.f});
        // Three thin strips through the same point at -40, 0 and 40 degrees make the web. They
        // stand 0.2 in front of the branch so that they do not cut into it.
        for (int k = 0; k < 3; ++k)
            Prop("Thread", w, Mesh::Cube(), web,
                 {s.x + (s.x < 0 ? 1.f : -1.f) * s.size, 2.4f * s.size, s.z + 0.2f},
                 {0.03f, 1.6f * s.size, 0.03f}, {0.f, 0.f, -40.f + 40.f * static_cast<float>(k)});
    }
    Rocks(w, Look("SpiderStone", Color::Hex(0x2C2A3A)), {{-2.5f, -2.5f, 0.9f}, {2.8f, -2.2f, 0.7f}});
}

// The pumpkin patch: pumpkins among the hay, a fence, an orange harvest sky.
void PupkinWorld(Transform* w, const Palette& p) {
    const MaterialPtr pumpkin = Look("Pumpkin", Color::Hex(p.accent));
    const MaterialPtr hay = Look("Hay", Color::Hex(0xE2B54E));
    const MaterialPtr wood = Look("Fence", Color::Hex(p.rock));
    for (const Spot& s : {Spot{-3.f, -2.5f, 0.8f}, Spot{3.2f, -3.f, 1.f}, Spot{-5.5f, -6.f, 1.2f},
                          Spot{5.f, -7.f, 0.9f}, Spot{1.2f, -9.f, 1.3f}})
        Prop("Pumpkin", w, Mesh::Sphere(), pumpkin, {s.x, s.size * 0.3f - 0.3f, s.z},
             {s.size, s.size * 0.7f, s.size});
    Prop("Hay", w, Mesh::Cube(), hay, {-7.f, 0.3f, -11.f}, {2.4f, 1.4f, 1.6f}, {0.f, 20.f, 0.f});
    Prop("Hay", w, Mesh::Cube(), hay, {7.5f, 0.3f, -12.f}, {2.2f, 1.4f, 1.6f}, {0.f, -25.f, 0.f});
    // Nine posts, three apart, run from -12 to 12. The rails below are 26 long and so reach one
    // unit past the middle of each end post; changing the number or the step means changing the
    // rails as well.
    for (int i = 0; i < 9; ++i) {
        const float x = -12.f + 3.f * static_cast<float>(i);
        Prop("Post", w, Mesh::Cube(), wood, {x, 0.5f, -16.f}, {0.3f, 2.f, 0.3f});
    }
    Prop("Rail", w, Mesh::Cube(), wood, {0.f, 1.f, -16.f}, {26.f, 0.2f, 0.15f});
    Prop("Rail", w, Mesh::Cube(), wood, {0.f, 0.3f, -16.f}, {26.f, 0.2f, 0.15f});
}

// The Wailor's sea floor: coral, weed and bubbles under a deep blue.
void WailorWorld(Transform* w, const Palette& p) {
    const MaterialPtr coral = Look("Coral", Color::Hex(p.accent), Color::Hex(p.accentGlow));
    const MaterialPtr weed = Look("Weed", Color::Hex(0x2FA36B));
    const MaterialPtr bubble = Look("Bubble", Color::Hex(0xCFF3FF, 0.8f));
    Rocks(w, Look("SeaRock", Color::Hex(p.rock)),
          {{-4.f, -3.5f, 1.6f}, {4.2f, -4.f, 1.4f}, {6.5f, -10.f, 3.f}});
    // Each spot grows two stalks: a tall one leaning 15 degrees and, 0.3 to the side, a shorter
    // and thinner one leaning 30 degrees the other way, so they read as one forked coral.
    for (const Spot& s : {Spot{-2.8f, -2.f, 1.f}, Spot{3.f, -2.4f, 0.8f}, Spot{-6.f, -8.f, 1.5f}}) {
        Prop("Coral", w, Mesh::Cylinder(), coral, {s.x, s.size * 0.6f - 0.3f, s.z},
             {0.25f, s.size * 0.6f, 0.25f}, {0.f, 0.f, 15.f});
        Prop("Coral", w, Mesh::Cylinder(), coral, {s.x + 0.3f, s.size * 0.4f - 0.3f, s.z},
             {0.2f, s.size * 0.4f, 0.2f}, {0.f, 0.f, -30.f});
    }
    for (const Spot& s : {Spot{-4.f, -5.f, 1.2f}, Spot{5.f, -6.f, 1.6f}, Spot{0.5f, -11.f, 2.f}})
        Prop("Weed", w, Mesh::Capsule(), weed, {s.x, s.size - 0.3f, s.z}, {0.25f, s.size, 0.25f},
             {0.f, 0.f, 8.f});
    // The height comes from the size, so larger bubbles hang higher: 0.18 floats at about 2.9 and
    // 0.35 at 4.3.
    for (const Spot& s : {Spot{-1.8f, -1.f, 0.25f}, Spot{-2.2f, -1.5f, 0.18f}, Spot{2.4f, -1.2f, 0.3f},
                          Spot{2.f, -2.f, 0.2f}, Spot{-3.f, -4.f, 0.35f}})
        Prop("Bubble", w, Mesh::Sphere(), bubble, {s.x, 1.5f + s.size * 8.f, s.z}, Vector3(s.size));
}

// The Cyclops's mountain pass: standing stones and broken columns.
void CyclopsWorld(Transform* w, const Palette& p) {
    const MaterialPtr stone = Look("Column", Color::Hex(p.accent));
    Rocks(
        w, Look("Boulder", Color::Hex(p.rock)),
        {{-3.8f, -3.f, 1.6f}, {4.f, -3.8f, 2.f}, {-7.f, -9.f, 3.2f}, {7.f, -10.f, 3.4f}, {0.f, -14.f, 4.f}});
    // Here the size is the column's height. A size of 2.8 puts the column's middle at 1.1 and the
    // capital at 2.6; both are worked out from the size, so the capital stays on top when a column
    // is made taller.
    for (const Spot& s : {Spot{-3.f, -6.f, 2.8f}, Spot{3.4f, -6.5f, 1.6f}, Spot{-5.5f, -12.f, 3.6f}}) {
        Prop("Column", w, Mesh::Cylinder(), stone, {s.x, s.size * 0.5f - 0.3f, s.z},
             {0.7f, s.size * 0.5f, 0.7f});
        Prop("Capital", w, Mesh::Cube(), stone, {s.x, s.size - 0.2f, s.z}, {1.0f, 0.25f, 1.0f});
    }
    Prop("Fallen", w, Mesh::Cylinder(), stone, {5.5f, 0.1f, -12.f}, {0.7f, 1.8f, 0.7f}, {0.f, 30.f, 90.f});
}

// The Yeti's snowfield: ice spikes, snowy pines and drifts.
void YetiWorld(Transform* w, const Palette& p) {
    const MaterialPtr snow = Look("Snow", Color::Hex(0xF4F8FF));
    const MaterialPtr ice = Look("Ice", Color::Hex(p.accent), Color::Hex(p.accentGlow));
    const MaterialPtr pine = Look("Pine", Color::Hex(0x2E6B4F));
    for (const Spot& s : {Spot{-3.4f, -2.8f, 1.2f}, Spot{3.6f, -3.2f, 1.4f}, Spot{-6.5f, -9.f, 2.4f},
                          Spot{6.8f, -9.5f, 2.2f}})
        Prop("Drift", w, Mesh::Sphere(), snow, {s.x, -0.35f, s.z}, {s.size * 1.6f, s.size * 0.6f, s.size});
    // As with the Alien's crystals, the lean grows with the distance from the middle, here 15
    // degrees per unit of X, and changes sign between the sides.
    for (const Spot& s : {Spot{-2.6f, -2.f, 0.9f}, Spot{2.8f, -2.4f, 1.1f}, Spot{4.8f, -6.f, 1.6f}})
        Prop("IceSpike", w, Mesh::Cube(), ice, {s.x, s.size * 0.5f - 0.3f, s.z},
             {0.3f * s.size, s.size * 1.2f, 0.3f * s.size}, {10.f, 45.f, 15.f * s.x});
    // Pines in tiers, smaller as they rise, snow on each.
    const MaterialPtr bark = Look("PineBark", Color::Hex(0x5A3B26));
    for (const Spot& s : {Spot{-6.f, -8.f, 1.2f}, Spot{-2.5f, -13.f, 1.5f}, Spot{3.5f, -14.f, 1.6f},
                          Spot{7.5f, -11.f, 1.3f}}) {
        Prop("Trunk", w, Mesh::Cylinder(), bark, {s.x, 0.2f, s.z},
             {0.25f * s.size, 0.6f * s.size, 0.25f * s.size});
        // Each tier is narrower than the one below by 0.35 of the size: the factors are 1.3, 0.95
        // and 0.6. For a pine of size 1.2 the tiers sit at 0.96, 1.86 and 2.76. The snow is a thin
        // disc at 0.8 of the tier's width, raised by 0.3 of the size, so a green edge stays
        // visible around it.
        for (int k = 0; k < 3; ++k) {
            const float r = s.size * (1.3f - 0.35f * static_cast<float>(k));
            const float y = 0.8f * s.size + 0.75f * s.size * static_cast<float>(k);
            Prop("Pine", w, Mesh::Cylinder(), pine, {s.x, y, s.z}, {r, 0.3f * s.size, r});
            Prop("PineSnow", w, Mesh::Cylinder(), snow, {s.x, y + 0.3f * s.size, s.z},
                 {r * 0.8f, 0.06f * s.size, r * 0.8f});
        }
    }
}

// The Dragon's volcano: black rock, lava pools and a burning peak.
void DragonWorld(Transform* w, const Palette& p) {
    const MaterialPtr lava = Look("Lava", Color::Hex(p.accent), Color::Hex(p.accentGlow));
    const MaterialPtr rock = Look("Basalt", Color::Hex(p.rock));
    Rocks(w, rock, {{-3.6f, -3.f, 1.6f}, {3.8f, -3.6f, 1.4f}, {-6.5f, -8.f, 2.6f}, {6.f, -8.5f, 2.2f}});
    for (const Spot& s : {Spot{-2.4f, -1.8f, 1.2f}, Spot{2.6f, -2.2f, 1.f}, Spot{-4.5f, -6.f, 1.8f}})
        Prop("LavaPool", w, Mesh::Cylinder(), lava, {s.x, -0.28f, s.z}, {s.size, 0.02f, s.size * 0.7f});
    // The mountain is three discs on one axis, 18, 10 and 7 across, the last one in the lava's
    // material. At Z -26 it stands well behind the rocks and still in front of the sky wall at
    // -40.
    Prop("Volcano", w, Mesh::Cylinder(), rock, {4.f, 1.f, -26.f}, {18.f, 2.5f, 18.f});
    Prop("Peak", w, Mesh::Cylinder(), rock, {4.f, 4.f, -26.f}, {10.f, 1.f, 10.f});
    Prop("Crater", w, Mesh::Cylinder(), lava, {4.f, 5.05f, -26.f}, {7.f, 0.08f, 7.f});
    for (const Spot& s : {Spot{-1.f, -3.f, 0.15f}, Spot{1.5f, -2.f, 0.12f}, Spot{0.3f, -4.f, 0.18f}})
        Prop("Ember", w, Mesh::Sphere(), lava, {s.x, 2.f + s.size * 10.f, s.z}, Vector3(s.size));
}

// Indexed by the monster's number, so the rows must keep the order of the switch in BuildWorld.
// The zero glow in the Pupkin and Cyclops rows is never read, since those two builders make their
// accent material without an emission.
const Palette kPalettes[] = {
    {0xB4DBFF, 0x3A55B0, 0x3B5BA8, 0x2C4585, 0x7FE3FF, 0x1C6E8C},  // Alien
    {0x8E7BB0, 0x251A3D, 0x2E2640, 0x3A2E2A, 0xE8E4F4, 0x40385A},  // Spider
    {0xFFD08A, 0xC8542A, 0x6B4A2A, 0x7A5532, 0xF28C28, 0x000000},  // Pupkin
    {0x7FD3F0, 0x14457A, 0x2A6F9C, 0x1F4A6B, 0xFF7A8A, 0x6A1E2A},  // Wailor
    {0xD7C9F0, 0x5A4C8C, 0x6C6A7A, 0x565466, 0xB8B4C8, 0x000000},  // Cyclops
    {0xDCEBFA, 0x3F6FB8, 0x9DB8D6, 0x7F98B8, 0x9FE0FF, 0x2A6A8A},  // Yeti
    {0xFF9A4A, 0x3A0F14, 0x2A1A1A, 0x1E1414, 0xFF6A1A, 0xE04A00},  // Dragon
};

// Builds the surroundings of one monster under an object of its own and returns it active; the
// caller hides it.
GameObject* BuildWorld(Transform* root, int monster) {
    GameObject* world = GameObject::Create("World" + std::to_string(monster), root);
    Transform* w = &world->transform();
    // A monster beyond the seven known ones gets the Alien's surroundings instead of reading past
    // the palette table. The object keeps the monster's real number in its name. Since the kind is
    // now 0 to 6, the switch's default stands for the Dragon alone.
    const int kind = monster >= 0 && monster < 7 ? monster : 0;
    const Palette& p = kPalettes[kind];
    Sky(w, "World" + std::to_string(monster), p);
    switch (kind) {
        case 0:
            AlienWorld(w, p);
            break;
        case 1:
            SpiderWorld(w, p);
            break;
        case 2:
            PupkinWorld(w, p);
            break;
        case 3:
            WailorWorld(w, p);
            break;
        case 4:
            CyclopsWorld(w, p);
            break;
        case 5:
            YetiWorld(w, p);
            break;
        default:
            DragonWorld(w, p);
            break;
    }
    return world;
}

// The pedestal every monster stands on, in the middle of its surroundings.
void BuildPedestal(Transform* root) {
    // It hangs on the stage itself and not in any world, so it stays in place while the
    // surroundings are exchanged. The upper disc is narrower than the lower one, which leaves the
    // darker gold showing as a rim.
    Prop("PedestalRim", root, Mesh::Cylinder(), Look("LobbyPedestalRim", Color::Hex(0xE0A526)),
         {0.f, -0.2f, 0.f}, {3.2f, 0.2f, 3.2f});
    Prop("PedestalTop", root, Mesh::Cylinder(), Look("LobbyPedestalTop", Color::Hex(0xFFD35A)),
         {0.f, -0.02f, 0.f}, {2.8f, 0.04f, 2.8f});
}

// Prepares a one-shot effect that stays quiet until it is played. The steady rate is zero, so the
// particles come only from the single burst at time 0. The limit is ten above the count, which
// lets the whole burst out at once.
ParticleSystem* Burst(Transform* root, const char* name, Color color, int count, float speed) {
    GameObject* burst = GameObject::Create(name, root);
    burst->transform().SetLocalPosition({0.f, 0.05f, 0.f});
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.5f;
    ps->startLifetime = 1.f;
    ps->startSpeed = speed;
    ps->startSize = 0.22f;
    ps->startColor = color;
    ps->gravityModifier = 0.6f;
    ps->maxParticles = count + 10;
    ps->emission.rateOverTime = 0.f;
    ps->emission.bursts = {ParticleBurst{0.f, count}};
    ps->shape.angle = 35.f;
    ps->shape.radius = 1.f;
    return ps;
}

// The pose and background set here are only a start: LobbyCamera replaces them in its LateUpdate
// once it has its edges. The field of view is not changed there but read, so a new value here also
// changes the distance it works out.
Camera* BuildCamera() {
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0.f, 4.8f, 11.8f});
    camObj->transform().LookAt(Vector3(0.f, -1.2f, 0.f));
    auto* camera = camObj->AddComponent<Camera>();
    camera->backgroundColor = Color::Hex(0x3A55B0);
    camera->fieldOfView = 55.f;
    // The interface's particles are pictures on the canvas, not sprites in the scene.
    camera->cullingMask = ~(1 << UpgradePanel::InterfaceLayer);

    GameObject* lightObj = GameObject::Create("Directional Light");
    lightObj->tag = "Light";
    lightObj->transform().SetEulerAngles({42.f, 160.f, 0.f});
    auto* light = lightObj->AddComponent<Light>();
    light->color = Color::Hex(0xFFF4E0);
    light->intensity = 1.1f;
    return camera;
}

// ------------------------------------------------ the interface

RectTransform* Dark(RectTransform* rt, float radius) {
    kit::RoundedFill(rt, kPill, radius);
    return rt;
}

// A round icon button: a disc with a darker ring and a glyph.
Button* RoundButton(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, float size,
                    const Color& face, const std::string& glyph, Color ink, std::function<void()> onTap) {
    // The dark ring is a disc of the same size set 6 lower and created before the face, so only a
    // crescent shows beneath it as a shadow. The glyph's font size is half the button's: 60 for a
    // button of 120.
    RectTransform* rt = Centered(name, parent, anchor, at, Vector2(size));
    Paint(Centered("Ring", &rt->transform(), Vector2(0.5f), {0.f, -6.f}, Vector2(size)),
          Color(0.f, 0.f, 0.f, 0.3f), kit::Disc());
    Image* disc = Paint(Stretched("Face", &rt->transform()), face, kit::Disc(), true);
    Button* button = kit::MakeButton(disc, std::move(onTap));
    Write(Stretched("Glyph", &rt->transform()), glyph, static_cast<int>(size * 0.5f), ink);
    return button;
}

// A big chunky button at the foot of the screen: a caption and, for a video, its badge.
Button* FootButton(Transform& parent, const char* name, Color face, Color shade, const std::string& caption,
                   bool video, std::function<void()> onTap, GameObject** root) {
    // The play, trial and unlock buttons all take this same place at the foot, so no more than one
    // should be visible at a time. `root` receives the whole area, with its pulse, and is what the
    // lobby must switch; hiding the inner button alone would leave the area active. It must not be
    // null.
    RectTransform* area = Placed(name, &parent, {0.5f, 0.f}, {0.f, 80.f}, {660.f, 190.f});
    area->gameObject().AddComponent<Pulse>()->amount = 0.035f;
    UpgradePanel::ChunkyButton button =
        UpgradePanel::MakeChunkyButton(name, area->transform(), face, shade, 60.f);
    button.button->gameObject().name = name;
    button.button->onClick.AddListener(std::move(onTap));
    if (video) {
        RectTransform* badge = Centered("Video", button.face, {0.f, 0.5f}, {100.f, 0.f}, Vector2(110.f));
        Paint(badge, Color(1.f, 1.f, 1.f, 0.95f), kit::Disc());
        Write(Stretched("Play", &badge->transform()), "\u25B6", 52, face);
    }
    // With a video badge at the left, the caption keeps to a 480 wide strip at the right and a
    // smaller font so that it does not run under the badge. Without one it fills the whole face.
    RectTransform* label = video ? Placed("Caption", button.face, {1.f, 0.5f}, {-30.f, 0.f}, {480.f, 190.f})
                                 : Stretched("Caption", button.face);
    Text* text = Write(label, caption, video ? 84 : 100, Color::White());
    text->outlineWidth = 5.f;
    text->outlineColor = Color(shade.r * 0.6f, shade.g * 0.6f, shade.b * 0.6f, 1.f);
    *root = &area->gameObject();
    return button.button;
}

// The level progress bar: the current group of five levels, a disc each, joined by lines.
void BuildProgressBar(Transform& ui, Transform*& pvpMark) {
    // Creates the shapes and hands them to a ProgressPointLevel on each disc, which holds its
    // index, its pictures and both colours. Here the discs are all painted in the off colour and
    // the numbers left empty. The arena's mark is returned through `pvpMark`.
    RectTransform* bar = Dark(Centered("ProgressBar", &ui, {0.5f, 1.f}, {0.f, -232.f}, {900.f, 120.f}), 60.f);
    Text* level = Write(Placed("Text", &bar->transform(), {0.f, 0.5f}, {40.f, 0.f}, {220.f, 110.f}), "Level",
                        46, Color::White(), TextAnchor::MiddleLeft, 3.f);
    bar->gameObject().AddComponent<TextLevel>()->textCount = level;
    constexpr float kStep = 140.f, kDisc = 92.f, kFirst = -100.f;
    for (int i = 0; i < 5; ++i) {
        const float x = kFirst + kStep * static_cast<float>(i);
        Image* line = nullptr;
        if (i > 0) {
            // The line sits half way between two discs. The free space between them is 140 - 92 =
            // 48; the extra 16 lets the line reach 8 under or over each disc, so no slit shows at
            // the round edges. The first point has nothing before it, and its line stays null.
            RectTransform* l = Centered("Line", &bar->transform(), Vector2(0.5f), {x - kStep * 0.5f, 0.f},
                                        {kStep - kDisc + 16.f, 14.f});
            line = Paint(l, kPointOff, kit::RoundedRect(32, 8, 4));
        }
        RectTransform* point =
            Centered("Point" + std::to_string(i), &bar->transform(), Vector2(0.5f), {x, 0.f}, Vector2(kDisc));
        Image* main = Paint(point, kPointOff, kit::Disc());
        Image* child =
            Paint(Centered("Inner", &point->transform(), Vector2(0.5f), Vector2(0.f), Vector2(kDisc - 22.f)),
                  kPointOff, kit::Disc());
        Text* number =
            Write(Stretched("Number", &point->transform()), "", 42, kPointOn, TextAnchor::MiddleCenter);
        auto* p = point->gameObject().AddComponent<ProgressPointLevel>();
        p->level = i;
        p->mainImage = main;
        p->childImage = child;
        p->lineImage = line;
        p->textNumLevel = number;
        p->activatedColor = kPointOn;
        p->deactivatedColor = kPointOff;
        // The arena stands in for the third level when it is offered.
        if (i == 2) {
            RectTransform* mark =
                Centered("PvpProgressMark", &point->transform(), {0.5f, 1.f}, {0.f, 6.f}, {70.f, 50.f});
            pvpMark = &mark->transform();
        }
    }
}

// The panel of a closed monster the player has not reached yet: its padlock and the level it
// opens after.
GameObject* BuildLockedPanel(Transform& ui, Text*& levelLock) {
    // Returns the whole panel so that the lobby can switch it as one, and passes out the label to
    // which the level number is added. The bar and its figure are handed to a LockProgress on the
    // panel itself.
    RectTransform* area = Placed("LockedPanel", &ui, {0.5f, 0.f}, {0.f, kPanelFoot + 30.f}, {900.f, 560.f});
    Paint(area, Color::Hex(0x1A2450, 0.94f), kit::RoundedRect(225, 140, 26, 0.3f));
    RectTransform* lock = Centered("Padlock", &area->transform(), {0.5f, 1.f}, {0.f, -105.f}, Vector2(150.f));
    Paint(Centered("Shackle", &lock->transform(), Vector2(0.5f), {0.f, 38.f}, {96.f, 96.f}), kit::Gold,
          kit::Disc());
    // The shackle's opening is not a real hole but a smaller disc in the panel's own colour, so
    // the two colours must be changed together. The case is painted after it and covers the lower
    // part of the ring, which leaves the bow.
    Paint(Centered("Hole", &lock->transform(), Vector2(0.5f), {0.f, 38.f}, {56.f, 56.f}),
          Color::Hex(0x1A2450), kit::Disc());
    Paint(Centered("Case", &lock->transform(), Vector2(0.5f), {0.f, -18.f}, {130.f, 100.f}), kit::Gold,
          kit::RoundedRect(65, 50, 14, 0.3f));
    Paint(Centered("Key", &lock->transform(), Vector2(0.5f), {0.f, -14.f}, {26.f, 40.f}), kit::GoldDeep,
          kit::RoundedRect(13, 20, 6));
    Write(Centered("Title", &area->transform(), {0.5f, 1.f}, {0.f, -235.f}, {840.f, 80.f}), "LOCKED", 64,
          Color::White(), TextAnchor::MiddleCenter, 4.f);
    // The scene's label: the lobby puts the level number after it.
    levelLock =
        Write(Centered("TextLevelLock", &area->transform(), {0.5f, 1.f}, {0.f, -315.f}, {860.f, 70.f}),
              "UNLOCKS AFTER LEVEL", 48, kit::Gold, TextAnchor::MiddleCenter, 3.f);
    // How far the player is on the way to it.
    constexpr float kBar = 560.f;
    // The fill is tied to the track's left end and starts with no width; LockProgress widens it to
    // the right, up to the track's full length passed as kBar.
    RectTransform* track = Placed("Track", &area->transform(), {0.f, 0.f}, {70.f, 70.f}, {kBar, 56.f});
    Paint(track, Color::Hex(0x0E1430), kit::RoundedRect(140, 14, 7));
    RectTransform* fill = Placed("Fill", &track->transform(), {0.f, 0.5f}, Vector2(0.f), {0.f, 56.f});
    Paint(fill, kit::Green, kit::RoundedRect(28, 14, 7, 0.3f));
    Text* figure = Write(Placed("Levels", &area->transform(), {1.f, 0.f}, {-60.f, 60.f}, {200.f, 76.f}), "",
                         46, Color::White(), TextAnchor::MiddleRight, 3.f);
    auto* progress = area->gameObject().AddComponent<LockProgress>();
    progress->fill = fill;
    progress->figure = figure;
    progress->length = kBar;
    return &area->gameObject();
}

// The card over the open button of a closed monster the player has reached.
void BuildUnlockCard(Transform& root) {
    // Hangs on the unlock button's root, so it appears and goes with that button and needs no
    // switch of its own. Its place is measured from the top of that root.
    RectTransform* card = Placed("ReadyCard", &root, {0.5f, 1.f}, {0.f, 440.f}, {900.f, 300.f});
    Paint(card, Color::Hex(0x1A2450, 0.94f), kit::RoundedRect(225, 75, 26, 0.3f));
    Write(Centered("Title", &card->transform(), {0.5f, 1.f}, {0.f, -80.f}, {840.f, 90.f}), "READY TO JOIN!",
          68, kit::Gold, TextAnchor::MiddleCenter, 4.f);
    Write(Centered("Line", &card->transform(), {0.5f, 0.f}, {0.f, 90.f}, {840.f, 80.f}),
          "Watch a video to open it for good", 42, Color::White(), TextAnchor::MiddleCenter, 2.f);
}

// The celebration of a monster just opened: turning rays and a ribbon over it.
GameObject* BuildCelebration(Transform& ui) {
    RectTransform* root = Stretched("AnimationOpenMonster", &ui);
    RectTransform* rays =
        Centered("Rays", &root->transform(), {0.5f, 0.f}, {0.f, kArrowHeight}, Vector2(10.f));
    // Every bar runs through the centre and shows on both sides of it, so twelve bars 15 degrees
    // apart cover half a turn and make 24 even rays. The small parent in the middle is what spins,
    // taking them all along.
    for (int i = 0; i < 12; ++i) {
        RectTransform* ray = Centered("Ray", &rays->transform(), Vector2(0.5f), Vector2(0.f), {80.f, 1100.f});
        ray->transform().SetLocalEulerAngles({0.f, 0.f, 15.f * static_cast<float>(i)});
        Paint(ray, Color(1.f, 0.9f, 0.4f, 0.16f), kit::RoundedRect(20, 100, 10));
    }
    auto* spin = rays->gameObject().AddComponent<LoopingMotion>();
    spin->kind = LoopingMotion::Kind::Spin;
    spin->period = 6.f;
    RectTransform* ribbon =
        Centered("Ribbon", &root->transform(), {0.5f, 0.f}, {0.f, kArrowHeight + 330.f}, {820.f, 150.f});
    kit::RoundedFill(ribbon, kit::Orange, 50.f, 0.3f);
    Write(Stretched("Title", &ribbon->transform()), "NEW MONSTER!", 76, Color::White(),
          TextAnchor::MiddleCenter, 5.f);
    auto* pulse = ribbon->gameObject().AddComponent<LoopingMotion>();
    pulse->period = 0.8f;
    pulse->amount = 1.06f;
    // Hidden until needed; the lobby's controller receives it as animationOpenMonster.
    root->gameObject().SetActive(false);
    return &root->gameObject();
}

// Returns the icon and not the button, because the icon is the part whose picture changes with the
// setting: the caller gives it to the controller that holds the on and off sprites. The caption is
// a child of the card, 150 below the button's middle.
Image* SwitchButton(Transform& card, const std::string& name, Vector2 at, const std::string& caption,
                    std::function<void()> onTap) {
    RectTransform* rt = Centered(name, &card, Vector2(0.5f), at, Vector2(210.f));
    Image* face = Paint(rt, Color::Hex(0x3A4A7A), kit::RoundedRect(105, 105, 34, 0.3f), true);
    kit::MakeButton(face, std::move(onTap));
    Image* icon = Paint(Centered("Icon", &rt->transform(), Vector2(0.5f), Vector2(0.f), Vector2(150.f)),
                        Color::White());
    Write(Centered("Caption", &card, Vector2(0.5f), at + Vector2(0.f, -150.f), {320.f, 60.f}), caption, 40,
          Color(1.f, 1.f, 1.f, 0.85f));
    return icon;
}

// The gear at the top right and its popup with the sound and vibration switches.
void BuildSettings(Transform& ui, Transform& overlay, BuildPlayer& lobby) {
    // The component sits on a root that stays active, and only the popup beneath it is switched.
    // The gear can therefore reach LobbySettings while the popup is hidden, and the sound
    // controller on the same root is not disabled with it.
    GameObject* root = GameObject::Create("Settings", &overlay);
    RectTransform::Of(*root)->SetAnchors(Vector2(0.f), Vector2(1.f));
    RectTransform::Of(*root)->SetSizeDelta(Vector2(0.f));
    auto* settings = root->AddComponent<LobbySettings>();
    settings->buildPlayer = &lobby;
    Ref<LobbySettings> ref(settings);
    // Turns a LobbySettings method into a tap handler. The handler holds a Ref and tests it first,
    // so a button that outlives the settings does nothing instead of calling into a destroyed
    // object.
    auto call = [ref](void (LobbySettings::*op)()) {
        return [ref, op] {
            if (ref) (ref.get()->*op)();
        };
    };
    RoundButton(&ui, LobbySettingsButton, {1.f, 1.f}, {-100.f, -105.f}, 120.f, Color::Hex(0x3A4A7A), "\u2699",
                Color::White(), call(&LobbySettings::Open));

    RectTransform* popup = Stretched("Popup", &root->transform());
    Image* shade = Paint(popup, Color(0.f, 0.f, 0.f, 0.6f), nullptr, true);
    shade->gameObject().AddComponent<Button>()->onClick.AddListener(call(&LobbySettings::Close));
    RectTransform* card = Centered("Card", &popup->transform(), Vector2(0.5f), {0.f, 60.f}, {800.f, 720.f});
    Paint(card, kit::Navy, kit::RoundedRect(200, 180, 26, 0.35f));
    RectTransform* ribbon = Centered("Ribbon", &card->transform(), {0.5f, 1.f}, Vector2(0.f), {600.f, 140.f});
    kit::RoundedFill(ribbon, Color::Hex(0x3D7BF2), 50.f, 0.3f);
    Write(Stretched("Title", &ribbon->transform()), "SETTINGS", 64, Color::White(), TextAnchor::MiddleCenter,
          5.f);
    RoundButton(&card->transform(), "ButtonClose", {1.f, 1.f}, {-20.f, -20.f}, 110.f, Color::Hex(0xFF5A5F),
                "\u2715", Color::White(), call(&LobbySettings::Close));

    auto* sound = root->AddComponent<AudioControll>();
    sound->onAudio = MakeSprite("SoundOn", DebriefArt::IconPicture(DebriefArt::Icon::SoundOn));
    sound->offAudio = MakeSprite("SoundOff", DebriefArt::IconPicture(DebriefArt::Icon::SoundOff));
    sound->icoAudio = SwitchButton(card->transform(), "ButtonSound", {-170.f, 40.f}, "SOUND",
                                   call(&LobbySettings::ToggleSound));
    settings->audioControll = sound;
    // The vibration controller gets an object of its own outside the canvas, named by a constant
    // from Player. Use that constant instead of a literal so that the two cannot drift apart.
    GameObject* haptics = GameObject::Create(Player::VibrationsObjectName);
    auto* vibrations = haptics->AddComponent<Vibrations>();
    vibrations->onVibration =
        MakeSprite("VibrationOn", DebriefArt::IconPicture(DebriefArt::Icon::VibrationOn));
    vibrations->offVibration =
        MakeSprite("VibrationOff", DebriefArt::IconPicture(DebriefArt::Icon::VibrationOff));
    vibrations->icoVibration = SwitchButton(card->transform(), "ButtonVibration", {170.f, 40.f}, "VIBRATION",
                                            call(&LobbySettings::ToggleVibration));
    settings->vibrations = vibrations;
    // Open returns early while `popup` is null, so the popup is handed over only when its content
    // is complete. It is then hidden, which matches the closed state LobbySettings starts in.
    settings->popup = &popup->gameObject();
    popup->gameObject().SetActive(false);
}

}  // namespace

// Fills whichever places the given slots have: a null slot simply leaves out its offer, so a lobby
// without a shop or arena place can use this too. The coins offer is built twice, each time with
// the coin counter of its own screen.
void AddLobbyOffers(const LobbySlots& slots) {
    if (slots.coinsOfferSlot && slots.showerArea)
        OfferScreens::BuildCoinsOffer(slots.coinsOfferSlot, slots.showerArea, slots.coinCounter);
    if (slots.shopOfferSlot && slots.showerArea) {
        CoinsOfferRV* offer =
            OfferScreens::BuildCoinsOffer(slots.shopOfferSlot, slots.showerArea, slots.shopCoinCounter);
        // In the shop the coins come with another chance at a random skin for coins.
        Ref<Shop> shop(slots.shop);
        // The shop is held by a Ref and tested when the offer is played, since the offer's
        // listener may run after the shop is gone.
        offer->playAction.AddListener([shop] {
            if (shop) shop->UpdateShop();
        });
    }
    // The PvP arena offer: its button in the slot under the coin counter, its mark on the
    // progress bar's third point, its panel over the lobby; the lobby asks it for the mode
    // and leaves the arena to it.
    if (slots.lobbyInterface)
        PvpScreens::BuildArenaOffer(*slots.lobbyInterface, slots.pvpOfferSlot, slots.pvpProgressMark);
    // Without the run's offer (a lobby built on its own) the lobby reads the mode itself.
    if (slots.lobby && IPvpArenaOffer::Instance) {
        // Both hooks look up the arena offer when they are called, not now, so they follow the
        // current Instance. The presence test is made only here, which means an offer must still
        // exist whenever the lobby uses them.
        slots.lobby->arenaMode = [] { return IPvpArenaOffer::Instance->PvpArenaMode; };
        slots.lobby->loadArena = [] { IPvpArenaOffer::Instance->LoadPVPArena(); };
    }
}

// Needs GameData::ins with its monsters loaded: their number decides how many worlds and models
// are made. Everything is created in one pass, then wired to the controller, the camera and the
// offers at the end.
void BuildLobbyScene(const GameConfig*) {
    GameData& gd = *GameData::ins;
    const int monsters = static_cast<int>(gd.playerUnits.size());

    // The world: every monster's surroundings and model around one pedestal; the shop's stage
    // turned to face the same camera, its models one per monster.
    GameObject* worldLobby = GameObject::Create("Lobby");
    Transform* stage = &worldLobby->transform();
    BuildPedestal(stage);
    GameObject* worldShop = GameObject::Create("WorldShop");
    worldShop->transform().SetEulerAngles({0.f, 180.f, 0.f});
    Transform* shopSpot = ShopScreen::BuildStage(&worldShop->transform());

    // Parallel lists in which the index is the monster's number. Each pass of the loop must add
    // one entry to every list, or the controller would show one monster in another's surroundings.
    std::vector<Ref<GameObject>> worlds, units, unitsShop;
    std::vector<Ref<Animator>> animators;
    ShopScreen::Wiring wiring;
    for (int m = 0; m < monsters; ++m) {
        GameObject* world = BuildWorld(stage, m);
        MonsterUnit model = BuildMonsterUnit(stage, m, "Unit" + std::to_string(m));
        // Turned a little toward the panel, as if it looked at what is bought for it.
        model.root->transform().SetLocalEulerAngles({0.f, -12.f, 0.f});
        model.animator->hitDuration = 0.35f;
        MonsterUnit shopModel = BuildMonsterUnit(shopSpot, m, "ShopUnit" + std::to_string(m), true);
        // All of them start hidden, since every world and model occupies the same spot around the
        // pedestal; showing the selected one is left to the controller that receives the lists.
        world->SetActive(false);
        model.root->SetActive(false);
        shopModel.root->SetActive(false);
        worlds.emplace_back(world);
        units.emplace_back(model.root);
        animators.emplace_back(model.animator);
        unitsShop.emplace_back(shopModel.root);
        wiring.models.push_back(shopModel.skin);
    }
    ParticleSystem* upgradeBurst = Burst(stage, "UnitEffect", Color::Hex(0xFFE27A), 50, 5.5f);
    ParticleSystem* openBurst = Burst(stage, "ParticleOpenBot", Color::Hex(0x9FE8FF), 30, 3.5f);
    // Hidden only after the shop's models have been built into it; the lobby is the screen shown
    // first.
    worldShop->SetActive(false);
    Camera* camera = BuildCamera();

    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    RectTransform::Of(*canvasObj);
    // Everything the player touches or reads stays in the area the banner leaves free.
    RectTransform* free = Stretched("FreeArea", &canvasObj->transform());
    // The lobby, the shop and the settings are all children of this rectangle, so one adapter
    // resizes them together when the banner's space changes.
    free->gameObject().AddComponent<AdsSizeAdapter>();
    RectTransform* lobbyUi = Stretched("InterfaceLobby", &free->transform());
    Transform& ui = lobbyUi->transform();

    // The skin shop, closed. It starts before the lobby's controller: its first dressing must
    // not undo the skin the lobby shows a closed monster in.
    wiring.interfaceLobby = &lobbyUi->gameObject();
    wiring.worldLobby = worldLobby;
    wiring.worldShop = worldShop;
    ShopScreen::View shopView = ShopScreen::Build(&free->transform(), wiring);
    auto* lobby = GameObject::Create("BuildPlayer")->AddComponent<BuildPlayer>();
    // The shop and the controller refer to each other. The shop has to exist first, so its link
    // back is set here, and the controller gets its own link to the shop further down.
    shopView.shop->buildPlayer = lobby;
    lobby->world = worlds;
    lobby->unit = units;
    lobby->animatorUnit = animators;
    lobby->unitShop = unitsShop;
    lobby->particleOpenBot = openBurst;

    // Along the top: the coins, the coins offer beside them, the settings.
    RectTransform* coinPill = Dark(Placed("CoinPill", &ui, {0.f, 1.f}, {40.f, -50.f}, {330.f, 110.f}), 55.f);
    // This animator answers the "Play" trigger that LobbyCoinCounter sends on every change of the
    // balance, which makes the whole pill jump a little.
    auto* coinPop = coinPill->gameObject().AddComponent<Animator>();
    coinPop->playPunch = 0.12f;
    RectTransform* coinIcon = kit::Coin("Coin", &coinPill->transform(), {0.f, 0.5f}, {58.f, 0.f}, 84.f);
    Text* coinText = Write(Placed("Count", &coinPill->transform(), {0.f, 0.5f}, {112.f, 0.f}, {200.f, 110.f}),
                           "0", 54, Color::White(), TextAnchor::MiddleLeft, 3.f);
    auto* counter = coinPill->gameObject().AddComponent<LobbyCoinCounter>();
    counter->text = coinText;
    counter->pop = coinPop;
    RectTransform* coinsOfferSlot = Placed("CoinsOfferSlot", &ui, {0.f, 1.f}, {390.f, -50.f}, {330.f, 110.f});

    Transform* pvpMark = nullptr;
    BuildProgressBar(ui, pvpMark);

    // The monster's name over its head.
    Text* name = Write(Centered("MonsterName", &ui, {0.5f, 1.f}, {0.f, -352.f}, {1000.f, 110.f}),
                       Upper(gd.NameSelectMonster()), 90, Color::White(), TextAnchor::MiddleCenter, 6.f);
    // The label has two users: the controller rewrites it when the selection changes, and
    // LobbyCamera takes its lower edge as the top of the space for the monster.
    lobby->textMonsterName = name;

    // Either side of the monster: the way into the shop and a place for the cross-promotion
    // video at the left, the arena offer's place at the right, the arrows nearer the monster.
    constexpr float kColumnFoot = kPanelFoot + kPanelHeight + 30.f;
    // The left column starts at 1050: the shop button stands at its foot and this slot 170 above,
    // at 1220. The arena's slot on the other side begins at 1110.
    RectTransform* xpromoSlot =
        Placed("XPromoSlot", &ui, {0.f, 0.f}, {40.f, kColumnFoot + 170.f}, {170.f, 240.f});
    RectTransform* pvpSlot =
        Placed("PvpOfferSlot", &ui, {1.f, 0.f}, {-40.f, kColumnFoot + 60.f}, {260.f, 150.f});
    // The tap handlers below keep this Ref and not the bare pointer, so a tap that arrives after
    // the controller is destroyed is ignored.
    Ref<BuildPlayer> lobbyRef(lobby);
    RoundButton(&ui, LobbyPrewButton, {0.5f, 0.f}, {-270.f, kArrowHeight}, 120.f, Color::White(), "\u276E",
                kit::Navy, [lobbyRef] {
                    if (lobbyRef) lobbyRef->SelectPrew();
                });
    RoundButton(&ui, LobbyNextButton, {0.5f, 0.f}, {270.f, kArrowHeight}, 120.f, Color::White(), "\u276F",
                kit::Navy, [lobbyRef] {
                    if (lobbyRef) lobbyRef->SelectNext();
                });

    // The upgrades of an open monster, then the way on; for a closed one, its lock and trial or
    // its opening. The framing keeps to an always-shown rectangle where the panel lies.
    RectTransform* panelArea = kit::Stretched("PowerUp", &ui);
    panelArea->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    panelArea->SetOffsetMin({32.f, kPanelFoot});
    panelArea->SetOffsetMax({-32.f, kPanelFoot + kPanelHeight});
    // An empty twin of the panel's rectangle for the camera to measure. The panel's own area can
    // be switched off for a closed monster, while this one keeps the framing the same for open and
    // closed monsters. Its offsets must stay equal to those of the panel.
    RectTransform* monsterFoot = kit::Stretched("MonsterFoot", &ui);
    monsterFoot->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    monsterFoot->SetOffsetMin({32.f, kPanelFoot});
    monsterFoot->SetOffsetMax({-32.f, kPanelFoot + kPanelHeight});
    UpgradePanel::View panel = UpgradePanel::Build(panelArea->transform());
    panel.powerUp->effectUnit = upgradeBurst;
    Text* levelLock = nullptr;
    GameObject* locked = BuildLockedPanel(ui, levelLock);

    GameObject* playRoot = nullptr;
    GameObject* tryRoot = nullptr;
    GameObject* unlockRoot = nullptr;
    FootButton(
        ui, LobbyPlayButton, kPlayFace, kPlayShade, "PLAY", false,
        [lobbyRef] {
            if (lobbyRef) lobbyRef->PlayGame();
        },
        &playRoot);
    FootButton(
        ui, LobbyTryButton, kTryFace, kTryShade, "TRY IT", true,
        [lobbyRef] {
            if (lobbyRef) lobbyRef->PlayGameForRent();
        },
        &tryRoot);
    FootButton(
        ui, LobbyUnlockButton, kOpenFace, kOpenShade, "UNLOCK", true,
        [lobbyRef] {
            if (lobbyRef) lobbyRef->UnlockMonsterForReward();
        },
        &unlockRoot);
    // Can only follow the unlock FootButton, which fills in unlockRoot.
    BuildUnlockCard(unlockRoot->transform());

    // The button that opens the shop (once a level is completed).
    Button* shopButton = ShopScreen::BuildOpenButton(&ui, {0.f, 0.f}, {40.f, kColumnFoot}, *shopView.shop);
    lobbyUi->gameObject().AddComponent<ControllOpenUIEllement>()->shopSkin = &shopButton->gameObject();
    lobbyUi->gameObject().AddComponent<OpenOffers>()->shop = shopView.shop;

    GameObject* celebration = BuildCelebration(ui);
    // The settings go under the free area after the lobby and the shop, not inside the lobby's
    // interface. Later siblings are drawn on top, so the popup covers both screens.
    BuildSettings(ui, free->transform(), *lobby);

    // From here on the controller gets the objects it switches. The three foot buttons are passed
    // as their whole roots, so that shadow, badge, pulse and the unlock card go with them.
    lobby->buttonPlay = playRoot;
    lobby->buttonTry = tryRoot;
    lobby->buttonUnlockMonster = unlockRoot;
    lobby->lockedPanel = locked;
    // When the panel's builder gives no object of its own to switch, the area around it is used,
    // so the controller always has something to hide.
    lobby->powerUpPanel = panel.panel ? panel.panel : &panelArea->gameObject();
    lobby->textLevelLock = levelLock;
    lobby->animationOpenMonster = celebration;
    lobby->powerUp = panel.powerUp;
    lobby->animateBoostBooton = panel.animateBoostBooton;
    lobby->kitSkinsMonsters = gd.kitSkinsMonsters;
    lobby->shop = shopView.shop;

    XPromoScreens::BuildLobbySlot(ui);

    auto* framing = camera->gameObject().AddComponent<LobbyCamera>();
    framing->camera = camera;
    framing->above = name->GetComponent<RectTransform>();
    framing->below = monsterFoot;
    framing->shopInterface = shopView.shop->interfaceShop;
    // The shop's edges are found by their object names, so these paths must match the names used
    // when the shop screen is built. If one is not found, its edge stays null and LobbyCamera
    // frames the shop by the lobby's edges.
    if (Transform* shopName = shopView.shop->interfaceShop->transform().Find("Header/MonsterName"))
        framing->shopAbove = shopName->gameObject().GetComponent<RectTransform>();
    if (Transform* shopPanel = shopView.shop->interfaceShop->transform().Find("Panel"))
        framing->shopBelow = shopPanel->gameObject().GetComponent<RectTransform>();

    // Filled last, when every piece it points at exists. The two coin counters let each coins
    // offer be tied to the counter of its own screen, and pvpMark was set earlier by
    // BuildProgressBar.
    LobbySlots slots;
    slots.lobbyInterface = &ui;
    slots.lobby = lobby;
    slots.shop = shopView.shop;
    slots.coinCounter = coinIcon;
    slots.showerArea = &free->transform();
    slots.coinsOfferSlot = &coinsOfferSlot->transform();
    slots.pvpOfferSlot = &pvpSlot->transform();
    slots.pvpProgressMark = pvpMark;
    slots.xpromoSlot = &xpromoSlot->transform();
    slots.shopOfferSlot = shopView.offerSlot;
    slots.shopCoinCounter = shopView.coinCounter;
    AddLobbyOffers(slots);
}

}  // namespace content
