#include "content/LobbyScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "abilities/AnimateBoostBooton.h"
#include "abilities/PowerUp.h"
#include "abilities/UpgradePanel.h"
#include "ads/AppLovinMaxBehaviour.h"
#include "content/GameConfig.h"
#include "content/MonsterModel.h"
#include "contracts/AmplitudeManager.h"
#include "core/GameData.h"
#include "core/PauseGame.h"
#include "core/SceneHelpers.h"
#include "level/BackMusic.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Easing.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureGenerator.h"
#include "platform/sdk/HouseAdView.h"
#include "platform/ui/UI.h"
#include "xpromo/XPromoScreens.h"

// ---------------------------------------------------------------- the controller

void LobbyMenu::Awake() {
    GameData::ins->isForRent = false;
    // A won level leaves the voices muted behind its win panel.
    BackMusic::ins->Mute(false);
    PauseGame::ins->MuteSound(false);
}

void LobbyMenu::Start() {
    BackMusic::ins->SetMusic(GameData::ins->selectUnit);
    if (powerUp) powerUp->UpdateInfo();
    if (animateBoostBooton) animateBoostBooton->Play();
    if (animatorUnit) animatorUnit->SetTrigger("Hit");
    StartRoutine(PlayAnimationAttack());
    AmplitudeManager::Instance->Lobby_Loaded();
}

Routine LobbyMenu::PlayAnimationAttack() {
    while (true) {
        co_await WaitForSeconds(IdleAttackSeconds);
        if (animatorUnit) animatorUnit->SetTrigger("Hit");
    }
}

void LobbyMenu::PlayGame() {
    // A second tap before the level has loaded would ask for it again.
    if (playing_) return;
    playing_ = true;
    AmplitudeManager::Instance->OnLevelStartedPlayButton();
    GameData::ins->LoadLevel();
}

// ---------------------------------------------------------------- the coin counter

void LobbyCoinCounter::Start() {
    target_ = GameData::ins->coins;
    shown_ = from_ = target_;
    elapsed_ = CountSeconds;
    if (text) text->text = std::to_string(target_);
}

void LobbyCoinCounter::Update() {
    const int32_t coins = GameData::ins->coins;
    if (coins != target_) {
        from_ = shown_;
        target_ = coins;
        elapsed_ = 0.f;
        if (pop) pop->SetTrigger("Play");
    }
    if (elapsed_ >= CountSeconds) return;
    const int32_t before = shown();
    elapsed_ = std::min(elapsed_ + Time::unscaledDeltaTime(), CountSeconds);
    const float k = Easing::Evaluate(Ease::OutQuad, elapsed_ / CountSeconds);
    shown_ = elapsed_ >= CountSeconds ? target_ : from_ + (target_ - from_) * k;
    if (text && shown() != before) text->text = std::to_string(shown());
}

// ---------------------------------------------------------------- the camera

void LobbyCamera::LateUpdate() {
    if (!camera || !above || !below || Screen::height <= 0) return;
    const float screenHeight = static_cast<float>(Screen::height);
    // The gap in the viewport, 0 at the screen's foot and 1 at its top; never less than a sliver.
    const float bottom = Mathf::Clamp01(below->ScreenRect().yMax() / screenHeight);
    const float top = std::max(Mathf::Clamp01(above->ScreenRect().y / screenHeight), bottom + 0.1f);
    const float tanHalf = std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float distance = std::clamp(subjectHeight / (2.f * tanHalf * fill * (top - bottom)), 6.f, 40.f);
    const float up = elevation * Mathf::Deg2Rad;
    Transform& t = camera->transform();
    t.SetPosition(focus + Vector3(0.f, std::sin(up), std::cos(up)) * distance);
    // Looking at the monster puts it mid-screen; pitching down by this much lifts it to the gap.
    const float lift = std::atan(((top + bottom) - 1.f) * tanHalf) * Mathf::Rad2Deg;
    t.SetRotation(QuatMath::LookRotation(focus - t.position()) * QuatMath::AngleAxis(lift, Vec3::right));
}

// ---------------------------------------------------------------- the scene

namespace content {

namespace {

constexpr Color kSkyTop = Color::Hex(0x3A55B0);
constexpr Color kPill = Color::Hex(0x15203A, 0.82f);
constexpr Color kPlayFace = Color::Hex(0xFFB321);
constexpr Color kPlayShade = Color::Hex(0xD0760A);

RectTransform* Element(const char* name, Transform& parent) {
    return RectTransform::Of(*GameObject::Create(name, &parent));
}

RectTransform* Placed(const char* name, Transform& parent, Vector2 anchor, Vector2 at, Vector2 size,
                      Vector2 pivot = {0.5f, 0.5f}) {
    RectTransform* rt = Element(name, parent);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

RectTransform* Stretched(const char* name, Transform& parent) {
    RectTransform* rt = Element(name, parent);
    rt->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rt->SetSizeDelta({0.f, 0.f});
    rt->SetAnchoredPosition({0.f, 0.f});
    return rt;
}

Text* Write(RectTransform* rt, const std::string& words, int fontSize, Color color,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto* text = rt->gameObject().AddComponent<Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->fontStyle = FontStyle::Bold;
    text->alignment = alignment;
    text->color = color;
    text->raycastTarget = false;
    text->outlineWidth = 3.f;
    text->outlineColor = Color::Hex(0x0B1026, 0.55f);
    return text;
}

MaterialPtr Look(const char* name, Color color) {
    MaterialPtr m = Material::Create(name);
    m->SetColor("_BaseColor", color);
    return m;
}

GameObject* Prop(const char* name, Transform* parent, const MeshPtr& mesh, const MaterialPtr& look,
                 const Vector3& at, const Vector3& scale, const Vector3& euler = Vector3(0.f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalEulerAngles(euler);
    go->AddComponent<MeshRenderer>(mesh, look);
    return go;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A sky from a pale horizon up to a deep blue, on a wall far behind the stage; the camera's
// background goes on in the blue above it.
void BuildSky(Transform* root) {
    constexpr int kRows = 64;
    TextureHandle texture = Texture2D::Create("LobbySky", 2, kRows);
    TexturePixels* px = Texture2D::PixelsOf(texture);
    const Color horizon = Color::Hex(0xB4DBFF);
    for (int y = 0; y < kRows; ++y) {
        // The ground's far edge meets the wall a sixth of the way up; the sky deepens above it.
        const float t = Mathf::Clamp01((static_cast<float>(y) / (kRows - 1) - 0.15f) / 0.45f);
        const Color c = Color::Lerp(horizon, kSkyTop, t);
        for (int x = 0; x < 2; ++x) px->SetPixel(x, y, c);
    }
    ++px->version;
    MaterialPtr sky = Material::Create("LobbySky");
    sky->shader = "Unlit";
    sky->SetColor("_BaseColor", Color::White());
    sky->SetMainTexture(texture);
    Prop("Sky", root, Mesh::Cube(), sky, {0.f, 20.f, -40.f}, {160.f, 60.f, 0.1f});
}

// The stage: a round pedestal on a plain under an open sky, rocks and crystals around.
void BuildStage(Transform* root) {
    BuildSky(root);
    const MaterialPtr ground = Look("LobbyGround", Color::Hex(0x3B5BA8));
    const MaterialPtr rim = Look("LobbyPedestalRim", Color::Hex(0xE0A526));
    const MaterialPtr top = Look("LobbyPedestalTop", Color::Hex(0xFFD35A));
    const MaterialPtr rock = Look("LobbyRock", Color::Hex(0x2C4585));
    const MaterialPtr crystal = Look("LobbyCrystal", Color::Hex(0x7FE3FF));
    crystal->SetColor("_EmissionColor", Color::Hex(0x1C6E8C));
    Prop("Ground", root, Mesh::Cylinder(), ground, {0.f, -0.55f, -4.f}, {40.f, 0.5f, 40.f});
    Prop("PedestalRim", root, Mesh::Cylinder(), rim, {0.f, -0.2f, 0.f}, {3.2f, 0.2f, 3.2f});
    Prop("PedestalTop", root, Mesh::Cylinder(), top, {0.f, -0.02f, 0.f}, {2.8f, 0.04f, 2.8f});
    struct Spot {
        float x, z, size;
    };
    for (const Spot& s : {Spot{-3.6f, -3.f, 1.4f}, Spot{3.8f, -4.f, 1.8f}, Spot{-6.f, -8.f, 2.6f},
                          Spot{6.5f, -9.f, 3.f}, Spot{0.8f, -12.f, 3.4f}})
        Prop("Rock", root, Mesh::Sphere(), rock, {s.x, -0.3f + s.size * 0.2f, s.z},
             {s.size, s.size * 0.7f, s.size});
    for (const Spot& s : {Spot{-2.6f, -2.2f, 0.9f}, Spot{2.9f, -2.8f, 1.2f}, Spot{-4.8f, -6.f, 1.5f}})
        Prop("Crystal", root, Mesh::Cube(), crystal, {s.x, s.size * 0.45f - 0.3f, s.z},
             {s.size * 0.35f, s.size, s.size * 0.35f}, {0.f, 35.f, 12.f * s.x});
}

// The 3D monster on its pedestal, the burst played on it at each upgrade, and the camera.
Animator* BuildMonster(Transform* root, const GameConfig* config, ParticleSystem*& effectUnit) {
    const int selected = GameData::ins->selectUnit;
    GameObject* monster = GameObject::Create("Unit", root);
    // Turned a little toward the panel, as if it looked at what is bought for it.
    monster->transform().SetLocalEulerAngles({0.f, -12.f, 0.f});
    GameObject* model = BuildMonsterModel(&monster->transform(), config, selected);
    auto* animator = monster->AddComponent<Animator>();
    animator->model = model;
    animator->hitDuration = 0.35f;

    GameObject* burst = GameObject::Create("UnitEffect", root);
    burst->transform().SetLocalPosition({0.f, 0.05f, 0.f});
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.5f;
    ps->startLifetime = 1.f;
    ps->startSpeed = 5.5f;
    ps->startSize = 0.22f;
    ps->startColor = Color::Hex(0xFFE27A);
    ps->gravityModifier = 0.6f;
    ps->maxParticles = 60;
    ps->emission.rateOverTime = 0.f;
    ps->emission.bursts = {ParticleBurst{0.f, 50}};
    ps->shape.angle = 35.f;
    ps->shape.radius = 1.f;
    effectUnit = ps;
    return animator;
}

Camera* BuildCamera() {
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0.f, 4.8f, 11.8f});
    camObj->transform().LookAt(Vector3(0.f, -1.2f, 0.f));
    auto* camera = camObj->AddComponent<Camera>();
    camera->backgroundColor = kSkyTop;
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

// A dark pill at a top corner of the screen.
RectTransform* TopPill(const char* name, Transform& parent, bool right, float width) {
    RectTransform* pill = Placed(name, parent, {right ? 1.f : 0.f, 1.f}, {right ? -36.f : 36.f, -40.f},
                                 {width, 104.f}, {right ? 1.f : 0.f, 1.f});
    pill->gameObject().AddComponent<RoundedFill>()->Build(kPill, 52.f, false);
    return pill;
}

}  // namespace

void BuildLobbyScene(const GameConfig* config) {
    GameObject* stage = GameObject::Create("Lobby");
    BuildStage(&stage->transform());
    ParticleSystem* effectUnit = nullptr;
    Animator* unitAnimator = BuildMonster(&stage->transform(), config, effectUnit);
    Camera* camera = BuildCamera();

    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    RectTransform::Of(*canvasObj);
    // Everything the player touches or reads stays in the area the banner leaves free.
    RectTransform* free = Stretched("FreeArea", canvasObj->transform());
    free->gameObject().AddComponent<AdsSizeAdapter>();
    Transform& ui = free->transform();

    // The level to play next, and the coins.
    RectTransform* levelPill = TopPill("LevelPill", ui, false, 330.f);
    Text* levelText = Write(Stretched("Text", levelPill->transform()), "Level", 52, Color::White());
    levelPill->gameObject().AddComponent<TextLevel>()->textCount = levelText;

    RectTransform* coinPill = TopPill("CoinPill", ui, true, 360.f);
    auto* coinPop = coinPill->gameObject().AddComponent<Animator>();
    coinPop->playPunch = 0.12f;
    UpgradePanel::DrawCoin(coinPill->transform(), {-118.f, 0.f}, 84.f);
    Text* coinText = Write(Placed("Count", coinPill->transform(), {0.5f, 0.5f}, {36.f, 0.f}, {250.f, 100.f}),
                           "0", 56, Color::White());
    auto* counter = coinPill->gameObject().AddComponent<LobbyCoinCounter>();
    counter->text = coinText;
    counter->pop = coinPop;

    // The monster's name over its head.
    Text* name = Write(Placed("MonsterName", ui, {0.5f, 1.f}, {0.f, -232.f}, {1000.f, 130.f}),
                       Upper(GameData::ins->NameSelectMonster()), 100, Color::White());
    name->outlineWidth = 6.f;

    // The upgrades, then the way on.
    // As wide as the screen allows, less a margin: tall phones are narrower in canvas units.
    RectTransform* panelArea = Element("PowerUp", ui);
    panelArea->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    panelArea->SetOffsetMin({32.f, 300.f});
    panelArea->SetOffsetMax({-32.f, 300.f + 780.f});
    UpgradePanel::View panel = UpgradePanel::Build(panelArea->transform());
    panel.powerUp->effectUnit = effectUnit;

    RectTransform* playArea = Placed("Play", ui, {0.5f, 0.f}, {0.f, 80.f}, {660.f, 190.f}, {0.5f, 0.f});
    playArea->gameObject().AddComponent<Pulse>()->amount = 0.035f;
    UpgradePanel::ChunkyButton play =
        UpgradePanel::MakeChunkyButton("ButtonPlay", playArea->transform(), kPlayFace, kPlayShade, 60.f);
    Text* caption = Write(Stretched("Caption", *play.face), "PLAY", 100, Color::White());
    caption->outlineWidth = 5.f;
    caption->outlineColor = Color::Hex(0x8A4300);

    XPromoScreens::BuildLobbySlot(ui);

    auto* framing = camera->gameObject().AddComponent<LobbyCamera>();
    framing->camera = camera;
    framing->above = name->GetComponent<RectTransform>();
    framing->below = panelArea;

    auto* menu = canvasObj->AddComponent<LobbyMenu>();
    menu->buttonPlay = play.button;
    menu->powerUp = panel.powerUp;
    menu->animateBoostBooton = panel.animateBoostBooton;
    menu->animatorUnit = unitAnimator;
    play.button->onClick.AddListener([m = Ref<LobbyMenu>(menu)] {
        if (m) m->PlayGame();
    });
}

}  // namespace content
