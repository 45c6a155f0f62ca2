#include "enemies/OverlayPrefabs.h"

#include <string>

#include "enemies/FlagNamePlayer.h"
#include "enemies/HealthUI.h"
#include "enemies/InfoPlayerHPUI.h"
#include "enemies/TargetPointer.h"
#include "platform/render/Camera.h"
#include "platform/render/TextureGenerator.h"
#include "platform/sdk/CountryFlags.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace OverlayPrefabs {
namespace {

// Keeps a bar in the scene turned the way the camera looks, so it reads flat on screen
// however its enemy turns.
class FaceCamera : public Component {
public:
    void LateUpdate() override {
        if (Camera* camera = Camera::main()) transform().SetRotation(camera->transform().rotation());
    }
};

// Labels in the scene draw under the screen's interface (the level's readings and its end
// panels), whichever was built first: a bar kept up over a living opponent must not show
// through the panel that ends the level.
constexpr int kSceneLabelOrder = -1;

// One picture per name for the whole run: every copy of a template shows the same one.
// The arrows and their icons are drawn shapes (tinted by the pointer), so an arrow at the
// screen's edge reads as an arrow, not as a block.
struct Pictures {
    TextureHandle arrowShape = TextureGenerator::Shape(SpriteShape::Arrow, 128);
    TextureHandle discShape = TextureGenerator::Shape(SpriteShape::Circle, 128);
    TextureHandle heartShape = TextureGenerator::Shape(SpriteShape::Heart, 128);
    SpriteRef defaultArrow = MakeSprite("ArrowDefault", arrowShape);
    SpriteRef dangerArrow = MakeSprite("ArrowDanger", arrowShape);
    SpriteRef healthArrow = MakeSprite("ArrowHealth", arrowShape);
    SpriteRef defaultIco = MakeSprite("IcoEnemy", discShape);
    SpriteRef bossIco = MakeSprite("IcoBoss", discShape);
    SpriteRef healthIco = MakeSprite("IcoHealth", heartShape);
    SpriteRef bar = MakeSprite("Bar");
};
const Pictures& Art() {
    static const Pictures pictures;
    return pictures;
}

// An interface element under `parent`, centred on it unless moved.
RectTransform* Element(const std::string& name, GameObject* parent, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    RectTransform* rt = RectTransform::Of(*go);
    rt->SetSizeDelta(size);
    return rt;
}

// Overlay pictures never take the pointer: the joystick lies beneath them.
Image* Picture(RectTransform& rt, const SpriteRef& sprite, const Color& color) {
    auto* image = rt.gameObject().AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = false;
    return image;
}

Text* Label(RectTransform& rt, int fontSize, TextAnchor alignment) {
    auto* text = rt.gameObject().AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = alignment;
    text->fontStyle = FontStyle::Bold;
    text->outlineWidth = 2.f;
    text->raycastTarget = false;
    return text;
}

// A bar stretched over its parent, filled from the left.
Image* FillLine(GameObject* parent, const Color& color) {
    RectTransform* rt = Element("Line", parent, Vector2(0.f));
    rt->SetAnchors(Vector2(0.f), Vector2(1.f));
    Image* line = Picture(*rt, Art().bar, color);
    line->type = ImageType::Filled;
    line->fillMethod = FillMethod::Horizontal;
    line->fillOrigin = static_cast<int>(OriginHorizontal::Left);
    return line;
}

void Backing(GameObject* parent) {
    RectTransform* rt = Element("Back", parent, Vector2(0.f));
    rt->SetAnchors(Vector2(0.f), Vector2(1.f));
    Picture(*rt, Art().bar, Color(0.1f, 0.1f, 0.1f, 0.8f));
}

GameObject* BuildPointer() {
    const Pictures& art = Art();
    RectTransform* root = Element("TargetPointer", nullptr, ArrowSize);
    root->SetPivot({0.5f, 1.f});
    GameObject* obj = &root->gameObject();
    Image* arrow = Picture(*root, art.defaultArrow, Color::Clear());

    RectTransform* icoRect = Element("Ico", obj, Vector2(ArrowSize.x * 0.7f));
    icoRect->SetAnchoredPosition({0.f, -ArrowSize.y * 0.1f});
    Image* ico = Picture(*icoRect, art.defaultIco, Color::Clear());

    auto* pointer = obj->AddComponent<TargetPointer>();
    pointer->pointerRectTransform = root;
    pointer->icoArrow = arrow;
    pointer->icoPic = ico;
    pointer->playerIco = &icoRect->gameObject();
    pointer->defaultArrow = art.defaultArrow;
    pointer->dangerArrow = art.dangerArrow;
    pointer->healthArrow = art.healthArrow;
    pointer->defaultIco = art.defaultIco;
    pointer->bossIco = art.bossIco;
    pointer->healthIco = art.healthIco;
    return obj;
}

GameObject* BuildEnemyBar(bool useFlag) {
    // Interface pixels to scene units on the bar's canvas.
    constexpr float kScale = 0.01f;
    constexpr Vector2 kSize{160.f, 26.f};
    RectTransform* root = Element("HealthUI", nullptr, kSize);
    GameObject* obj = &root->gameObject();
    auto* canvas = obj->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->sortingOrder = kSceneLabelOrder;
    obj->transform().SetLocalScale(Vector3(kScale));
    obj->transform().SetLocalPosition({0.f, EnemyBarHeight, 0.f});
    auto* group = obj->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    obj->AddComponent<FaceCamera>();

    Backing(obj);
    Image* line = FillLine(obj, Color::Hex(0xe03030));
    RectTransform* textRect = Element("TextHP", obj, Vector2(0.f));
    textRect->SetAnchors(Vector2(0.f), Vector2(1.f));
    Text* textHP = Label(*textRect, 22, TextAnchor::MiddleCenter);

    auto* bar = obj->AddComponent<HealthUI>();
    bar->textHP = textHP;
    bar->lineHP = line;
    bar->canvasGroup = group;
    bar->useFlag = useFlag;

    // Name and flag ride just above the bar.
    RectTransform* flagPart = Element("Flag", obj, {kSize.x * 1.5f, 40.f});
    flagPart->SetAnchoredPosition({0.f, kSize.y * 0.5f + 24.f});
    RectTransform* flagRect = Element("ImgFlag", &flagPart->gameObject(), {52.f, 36.f});
    flagRect->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    flagRect->SetPivot({0.f, 0.5f});
    bar->imgFlag = Picture(*flagRect, nullptr, Color::White());
    RectTransform* nameRect = Element("NameUnit", &flagPart->gameObject(), {kSize.x * 1.5f - 60.f, 40.f});
    nameRect->SetAnchors({1.f, 0.5f}, {1.f, 0.5f});
    nameRect->SetPivot({1.f, 0.5f});
    bar->nameUnit = Label(*nameRect, 24, TextAnchor::MiddleLeft);
    bar->goFlag = &flagPart->gameObject();
    return obj;
}

GameObject* BuildMonsterBar() {
    // The pivot at the bottom: the bar sits on the point over the monster's head.
    RectTransform* root = Element("InfoPlayerHPUI", nullptr, {200.f, 28.f});
    root->SetPivot({0.5f, 0.f});
    GameObject* obj = &root->gameObject();
    auto* group = obj->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    group->SetAlpha(0.f);
    Backing(obj);
    Image* line = FillLine(obj, Color::Hex(0x40d040));
    auto* bar = obj->AddComponent<InfoPlayerHPUI>();
    bar->lineHP = line;
    bar->canvasGroup = group;
    return obj;
}

GameObject* BuildPlayerLabel() {
    // As large as the PvP bots' labels.
    constexpr float kScale = 0.017f;
    constexpr Vector2 kSize{200.f, 44.f};
    RectTransform* root = Element("FlagNamePlayer", nullptr, kSize);
    GameObject* obj = &root->gameObject();
    auto* canvas = obj->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->sortingOrder = kSceneLabelOrder;
    obj->transform().SetLocalScale(Vector3(kScale));
    obj->transform().SetLocalPosition({0.f, PlayerLabelHeight, 0.f});
    obj->AddComponent<FaceCamera>();
    // A dark plate, so "You" reads over any floor.
    RectTransform* plate = Element("Plate", obj, kSize);
    Picture(*plate, Art().bar, Color(0.05f, 0.08f, 0.15f, 0.7f));
    RectTransform* flagRect = Element("Flag", obj, {52.f, 36.f});
    flagRect->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    flagRect->SetPivot({0.f, 0.5f});
    flagRect->SetAnchoredPosition({6.f, 0.f});
    RectTransform* nameRect = Element("NameUser", obj, {kSize.x - 70.f, 40.f});
    nameRect->SetAnchors({1.f, 0.5f}, {1.f, 0.5f});
    nameRect->SetPivot({1.f, 0.5f});
    nameRect->SetAnchoredPosition({-6.f, 0.f});
    auto* label = obj->AddComponent<FlagNamePlayer>();
    label->isUse = true;
    // Until the phone's country is known (and without a connection): the flag of no country.
    label->flag = Picture(*flagRect, CountryFlags::GetFlag(""), Color::White());
    label->nameUser = Label(*nameRect, 28, TextAnchor::MiddleCenter);
    label->nameUser->color = Color::Hex(0x7CF3A0);
    return obj;
}

}  // namespace

Prefab TargetPointerTemplate() {
    return {"TargetPointer", BuildPointer};
}

Prefab EnemyHealthBar(bool useFlag) {
    return {useFlag ? "HealthUI (flag)" : "HealthUI", [useFlag] { return BuildEnemyBar(useFlag); }};
}

Prefab MonsterHealthBar() {
    return {"InfoPlayerHPUI", BuildMonsterBar};
}

Prefab PlayerLabel() {
    return {"FlagNamePlayer", BuildPlayerLabel};
}

}  // namespace OverlayPrefabs
