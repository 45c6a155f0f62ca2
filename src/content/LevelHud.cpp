#include "content/LevelHud.h"

#include <string>

#include "core/GameData.h"
#include "core/SceneHelpers.h"
#include "enemies/LevelCounters.h"
#include "enemies/LevelTriggers.h"
#include "level/BloodScreen.h"
#include "level/Player.h"
#include "level/RoomControll.h"
#include "platform/core/Core.h"
#include "platform/render/TextureGenerator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {

namespace {

// Flashes the screen each time the monster loses health; a heal or a revive does not.
class HitFlash : public Component {
public:
    Ref<BloodScreen> blood;
    void Update() override {
        Player* player = GameData::ins->player.get();
        const int32_t hp = player ? player->Hp() : -1;
        if (blood && lastHp_ >= 0 && hp >= 0 && hp < lastHp_) blood->Show();
        lastHp_ = hp;
    }

private:
    int32_t lastHp_ = -1;
};

SpriteRef Shape(const char* name, SpriteShape shape) {
    return MakeSprite(name, TextureGenerator::Shape(shape, 128));
}

RectTransform* Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Of(*go);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(size);
    return rt;
}

Image* Picture(RectTransform& rt, const SpriteRef& sprite, const Color& color, bool raycast = false) {
    auto* image = rt.gameObject().AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = raycast;
    return image;
}

Text* Caption(Transform* parent, const std::string& text, Vector2 at, Vector2 size, int fontSize,
              TextAnchor alignment = TextAnchor::MiddleLeft) {
    RectTransform* rt = Element("Text", parent, Vector2(0.5f), at, size);
    auto* label = rt->gameObject().AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->fontStyle = FontStyle::Bold;
    label->alignment = alignment;
    label->color = Color::White();
    label->outlineWidth = 3.f;
    label->raycastTarget = false;
    return label;
}

// A dark rounded pill with an icon on its left and a figure beside it.
Text* Pill(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, const SpriteRef& icon,
           const Color& iconColor) {
    constexpr Vector2 kSize{250.f, 92.f};
    RectTransform* pill = Element(name, parent, anchor, at, kSize);
    Picture(*pill, Shape("Pill", SpriteShape::RoundedBox), Color(0.05f, 0.07f, 0.12f, 0.62f));
    RectTransform* ico =
        Element("Ico", &pill->transform(), Vector2(0.5f), {-kSize.x * 0.5f + 50.f, 0.f}, Vector2(64.f));
    Picture(*ico, icon, iconColor);
    return Caption(&pill->transform(), "0", {34.f, 0.f}, {kSize.x - 110.f, kSize.y}, 50);
}

}  // namespace

void BuildLevelHud(Transform* canvas, Transform* freeArea, const RoomControll& room) {
    GameObject* hud = GameObject::Create("LevelHud", freeArea);
    RectTransform* hudRect = RectTransform::Of(*hud);
    hudRect->SetAnchors(Vector2(0.f), Vector2(1.f));
    hudRect->SetSizeDelta(Vector2(0.f));
    Transform* top = &hud->transform();

    // The level number in the middle of the top edge: "LEVEL" and the level the player is on.
    RectTransform* levelBack = Element("Level", top, {0.5f, 1.f}, {0.f, -40.f}, {360.f, 104.f});
    Picture(*levelBack, Shape("Pill", SpriteShape::RoundedBox), Color::Hex(0x2B3A67, 0.85f));
    Text* levelText =
        Caption(&levelBack->transform(), "LEVEL", Vector2(0.f), {340.f, 104.f}, 58, TextAnchor::MiddleCenter);
    levelBack->gameObject().AddComponent<TextLevel>()->textCount = levelText;

    // Coins at the top left, kills and boxes under them.
    Text* coinText = Pill("Coins", top, {0.f, 1.f}, {30.f, -46.f}, Shape("Coin", SpriteShape::Circle),
                          Color::Hex(0xF5C542));
    auto* coins = coinText->gameObject().AddComponent<Coins>();
    coins->_textCountCoin.push_back(coinText);

    Text* killText = Pill("Kills", top, {0.f, 1.f}, {30.f, -150.f}, Shape("Kill", SpriteShape::Circle),
                          Color::Hex(0xD23A5A));
    auto* kills = killText->gameObject().AddComponent<CounterGhost>();
    kills->textCount = killText;
    // A boss level shows what a claim will multiply by; an ordinary one kills out of all.
    kills->isMaxGhost = !room.isBossLevel;
    kills->isClaim = room.isBossLevel;
    // Assigned as one character: GCC 12 takes the plain assignment of "x" here for an overlapping copy.
    if (room.isBossLevel) kills->prefix.assign(1, 'x');

    Text* boxText = Pill("Boxes", top, {0.f, 1.f}, {30.f, -254.f}, Shape("Box", SpriteShape::RoundedBox),
                         Color::Hex(0xB7793E));
    boxText->gameObject().AddComponent<TextDestroyBox>()->textCount = boxText;

    // Restart at the top right, under the in-level menu's gear.
    RectTransform* restart = Element("RestartButton", top, {1.f, 1.f}, {-58.f, -214.f}, Vector2(104.f));
    Image* face = Picture(*restart, Shape("Round", SpriteShape::Circle), Color::Hex(0xF5B82E), true);
    Caption(&restart->transform(), "\u21BB", {0.f, 4.f}, Vector2(104.f), 64, TextAnchor::MiddleCenter);
    auto* restartButton = restart->gameObject().AddComponent<RestartButton>();
    auto* button = restart->gameObject().AddComponent<Button>();
    button->targetGraphic = face;
    Ref<RestartButton> restartRef = restartButton;
    button->onClick.AddListener([restartRef] {
        if (restartRef) restartRef->Restart();
    });

    BuildHitFlash(canvas);
}

void BuildHitFlash(Transform* canvas) {
    // The flash covers the whole screen, banner too, and never takes a tap.
    GameObject* flash = GameObject::Create("BloodScreen", canvas);
    RectTransform* flashRect = RectTransform::Of(*flash);
    flashRect->SetAnchors(Vector2(0.f), Vector2(1.f));
    flashRect->SetSizeDelta(Vector2(0.f));
    auto* blood = flash->AddComponent<BloodScreen>();
    blood->screen = Picture(
        *flashRect, MakeSprite("Blood", TextureGenerator::Skin(TexturePattern::Plain, Color::Hex(0xC81E1E))),
        Color::Clear());
    blood->maxAlpha = 0.45f;
    flash->AddComponent<HitFlash>()->blood = blood;
}

void BuildFinishBanner(Transform* freeArea) {
    std::vector<Openblock*> exits = FindObjectsOfType<Openblock>(true);
    if (exits.empty()) return;
    RectTransform* banner = Element("Finish", freeArea, Vector2(0.5f), {0.f, 420.f}, {760.f, 170.f});
    Picture(*banner, Shape("Pill", SpriteShape::RoundedBox), Color::Hex(0x22B35E, 0.92f));
    Caption(&banner->transform(), "FINISH!", Vector2(0.f), {740.f, 170.f}, 104, TextAnchor::MiddleCenter);
    banner->gameObject().SetActive(false);
    // Drawn with the readings, under the end panels that come after it.
    for (int i = 0; i < freeArea->childCount(); ++i)
        if (freeArea->GetChild(i)->gameObject().name == "LevelHud") {
            banner->transform().SetSiblingIndex(i + 1);
            break;
        }
    for (Openblock* exit : exits) exit->gameObject().AddComponent<Finish>()->finishUI = &banner->gameObject();
}

}  // namespace content
