#include "abilities/AbilityHud.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "abilities/AbilityBall.h"
#include "abilities/AbilityControll.h"
#include "abilities/AbilityIcons.h"
#include "abilities/AbilityThrow.h"
#include "abilities/Ball.h"
#include "level/Player.h"
#include "level/RoomControll.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureGenerator.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteOnShow.h"
#include "platform/ui/Text.h"

namespace AbilityHud {
namespace {

constexpr float kRingRadius = RoomControll::AimRange;
constexpr int kRingSegments = 96;
// The badges sit this far above the point the monster's health bar stands on, clear of the bar.
constexpr float kBadgeLift = 40.f;
constexpr float kBadgeGap = 10.f;

// Keeps the badges over the monster's health bar and lays out the shown ones left to right
// in sibling order, centred, so the newest (moved first) leads the row.
class BadgeRow : public Component {
public:
    Ref<Player> monster;

    void LateUpdate() override {
        shown_.clear();
        for (Transform* child : transform().children())
            if (child->gameObject().activeSelf()) shown_.push_back(RectTransform::Of(child->gameObject()));
        const float width = static_cast<float>(shown_.size()) * BadgeSize +
                            static_cast<float>(shown_.empty() ? 0 : shown_.size() - 1) * kBadgeGap;
        float x = -width * 0.5f + BadgeSize * 0.5f;
        for (RectTransform* badge : shown_) {
            badge->SetAnchoredPosition({x, BadgeSize * 0.5f});
            x += BadgeSize + kBadgeGap;
        }
        if (!monster || !monster->pointUI) return;
        Camera* camera = Camera::main();
        if (!camera) return;
        const Vector3 at = camera->WorldToScreenPoint(monster->pointUI->transform().position());
        const float scale = transform().lossyScale().y;
        transform().SetPosition({at.x, at.y + kBadgeLift * scale, 0.f});
    }

private:
    // Kept between frames, so laying out the row allocates nothing.
    std::vector<RectTransform*> shown_;
};

// The round picture of the buttons and badges.
SpriteRef Disc() {
    return MakeSprite("Disc", TextureGenerator::Shape(SpriteShape::Circle, 128));
}

RectTransform* Element(const std::string& name, Transform& parent, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent);
    RectTransform* rt = RectTransform::Of(*go);
    rt->SetSizeDelta(size);
    return rt;
}

Image* Picture(RectTransform& rt, const SpriteRef& sprite, const Color& color, bool takesTaps = false) {
    auto* image = rt.gameObject().AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = takesTaps;
    return image;
}

// An ability's icon is painted the first time its control is shown: most levels show few of
// them, and a level's load should not wait for pictures nobody sees.
Image* IconPicture(RectTransform& rt, Ability::Special kind) {
    Image* image = Picture(rt, nullptr, Color::White());
    SpriteOnShow::On(*image, [kind] { return AbilityIcons::Icon(kind); });
    return image;
}

Text* Label(RectTransform& rt, const std::string& text, int fontSize) {
    auto* label = rt.gameObject().AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = TextAnchor::MiddleCenter;
    label->fontStyle = FontStyle::Bold;
    label->color = Color::White();
    label->outlineColor = Color(0.f, 0.f, 0.f, 0.85f);
    label->outlineWidth = 3.f;
    label->raycastTarget = false;
    return label;
}

// A round button: a light rim, the kind's coloured face, the icon, the dark cool-down fill
// over them, the seconds in the middle and the ability's name under it. Hidden until taken.
template <typename CoolDown>
CoolDown* MakeAbilityButton(Transform& parent, const char* name, const char* caption, Ability::Special kind,
                            Vector2 at) {
    RectTransform* root = Element(name, parent, Vector2(ButtonSize));
    GameObject& obj = root->gameObject();
    obj.SetActive(false);
    root->SetAnchors({1.f, 0.f}, {1.f, 0.f});
    root->SetAnchoredPosition(at);
    Image* rim = Picture(*root, Disc(), Color(1.f, 1.f, 1.f, 0.95f), true);

    RectTransform* face = Element("Face", obj.transform(), Vector2(ButtonSize * 0.88f));
    Picture(*face, Disc(), AbilityIcons::Tint(kind));
    RectTransform* icon = Element("Icon", obj.transform(), Vector2(ButtonSize * 0.6f));
    IconPicture(*icon, kind);

    RectTransform* shade = Element("CoolDown", obj.transform(), Vector2(ButtonSize * 0.88f));
    Image* fill = Picture(*shade, Disc(), Color(0.05f, 0.04f, 0.1f, 0.62f));
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Radial360;
    fill->fillOrigin = static_cast<int>(Origin360::Top);
    fill->fillClockwise = true;
    fill->SetFillAmount(0.f);

    RectTransform* seconds = Element("TextTimer", obj.transform(), Vector2(ButtonSize));
    Text* text = Label(*seconds, "0.0", 76);
    seconds->gameObject().SetActive(false);

    RectTransform* title = Element("Caption", obj.transform(), Vector2(ButtonSize * 1.3f, 56.f));
    title->SetAnchoredPosition({0.f, -ButtonSize * 0.5f - 30.f});
    Label(*title, caption, 38);

    auto* button = obj.AddComponent<Button>();
    button->targetGraphic = rim;
    auto* coolDown = obj.AddComponent<CoolDown>();
    coolDown->button = button;
    coolDown->timerImage = fill;
    coolDown->textTimer = text;
    Ref<CoolDown> self(coolDown);
    button->onClick.AddListener([self] {
        if (self) self->Activate();
    });
    return coolDown;
}

GameObject* MakeBadge(Transform& row, Ability::Special kind, const char* name) {
    RectTransform* badge = Element(std::string("PasiveAbility_") + name, row, Vector2(BadgeSize));
    badge->gameObject().SetActive(false);
    Picture(*badge, Disc(), Color(1.f, 1.f, 1.f, 0.95f));
    RectTransform* face = Element("Face", badge->transform(), Vector2(BadgeSize * 0.84f));
    Picture(*face, Disc(), AbilityIcons::Tint(kind));
    RectTransform* icon = Element("Icon", badge->transform(), Vector2(BadgeSize * 0.66f));
    IconPicture(*icon, kind);
    return &badge->gameObject();
}

// A flat ring on the floor, facing up, of the given radius and width.
MeshPtr RingMesh(float radius, float width) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "AbilityRange";
    const float inner = radius - width;
    for (int i = 0; i <= kRingSegments; ++i) {
        const float a = 2.f * Mathf::PI * static_cast<float>(i) / kRingSegments;
        const float c = std::cos(a), s = std::sin(a);
        mesh->vertices.push_back({radius * c, 0.f, radius * s});
        mesh->vertices.push_back({inner * c, 0.f, inner * s});
        mesh->normals.push_back(Vec3::up);
        mesh->normals.push_back(Vec3::up);
        const float u = static_cast<float>(i) / kRingSegments;
        mesh->uv.push_back({u, 1.f});
        mesh->uv.push_back({u, 0.f});
    }
    for (int i = 0; i < kRingSegments; ++i) {
        const auto outer = static_cast<std::uint32_t>(2 * i), in = outer + 1, nextOuter = outer + 2,
                   nextIn = outer + 3;
        // Clockwise seen from above: the faces point up.
        mesh->triangles.insert(mesh->triangles.end(), {outer, in, nextOuter, in, nextIn, nextOuter});
    }
    mesh->RecalculateBounds();
    return mesh;
}

GameObject* MakeRing(Player& monster) {
    GameObject* ring = GameObject::Create("RadiusVisible", &monster.transform());
    ring->SetActive(false);
    // Just above the floor the monster stands on, so the floor never hides it.
    ring->transform().SetLocalPosition({0.f, 0.04f, 0.f});
    MaterialPtr line = Material::Create("AbilityRange", "Unlit");
    line->SetColor(Color(1.f, 1.f, 1.f, 0.7f));
    line->renderQueue = 3000;
    auto* renderer = ring->AddComponent<MeshRenderer>(RingMesh(kRingRadius, RingWidth), line);
    renderer->castShadows = false;
    // A faint disc inside the line shows the reach as an area.
    GameObject* area = GameObject::Create("Area", &ring->transform());
    area->transform().SetLocalPosition({0.f, -0.01f, 0.f});
    MaterialPtr tint = Material::Create("AbilityRangeArea", "Unlit");
    tint->SetColor(Color(1.f, 1.f, 1.f, 0.1f));
    tint->renderQueue = 3000;
    area->AddComponent<MeshRenderer>(RingMesh(kRingRadius - RingWidth, kRingRadius - RingWidth), tint)
        ->castShadows = false;
    return ring;
}

Ball* MakeBall(Player& monster, const std::vector<Color>& monsterColours) {
    GameObject* obj = GameObject::Create("Ball", &monster.transform());
    // Hidden before any component: showing it is what fires it.
    obj->SetActive(false);
    obj->transform().SetLocalPosition(Ball::RestPosition);
    constexpr float kDiameter = 0.5f;
    // The ball comes first, so it has left the monster before its body joins the world.
    auto* ball = obj->AddComponent<Ball>();
    ball->radius = kDiameter * 0.5f;
    for (size_t i = 0; i < monsterColours.size(); ++i) {
        const Color& c = monsterColours[i];
        MaterialPtr look = Material::Create("Ball" + std::to_string(i));
        look->SetColor(c);
        look->SetColor(Material::EmissionColorProperty, Color(c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, 1.f));
        look->EnableKeyword("_EMISSION");
        ball->materials.push_back(look);
    }
    GameObject* body = GameObject::Create("Body", &obj->transform());
    body->transform().SetLocalScale(Vector3(kDiameter));
    ball->meshRenderer = body->AddComponent<MeshRenderer>(
        Mesh::Sphere(), ball->materials.empty() ? Material::Create("Ball") : ball->materials.front());
    auto* trail = obj->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    trail->startWidth = kDiameter * 0.8f;
    trail->endWidth = 0.f;
    trail->minVertexDistance = 0.05f;
    ball->trailRenderer = trail;
    // A kinematic trigger: it hears the opponents (kinematic bodies too) and the items it
    // passes, and pushes nothing.
    auto* rb = obj->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    auto* collider = obj->AddComponent<SphereCollider>();
    collider->radius = ball->radius;
    collider->isTrigger = true;
    return ball;
}

}  // namespace

Parts Build(Transform& screen, Player& monster, const std::vector<Color>& monsterColours,
            const RoomControll* room) {
    Parts parts;
    GameObject* hud = GameObject::Create("AbilityControll", &screen);
    RectTransform* hudRect = RectTransform::Of(*hud);
    hudRect->SetAnchors(Vector2(0.f), Vector2(1.f));
    hudRect->SetSizeDelta(Vector2(0.f));
    // Over the joystick and the health bar, under the end-of-level panels.
    if (room) {
        int index = -1;
        for (const Ref<GameObject>& panel : {room->WinLevel, room->gameOverUI})
            if (panel && panel->transform().parent() == &screen) {
                const int at = panel->transform().GetSiblingIndex();
                index = index < 0 ? at : std::min(index, at);
            }
        if (index >= 0) hud->transform().SetSiblingIndex(index);
    }

    // Shoot above Throw at the lower right, in easy reach of a right thumb.
    parts.dash = MakeAbilityButton<AbilityThrow>(hud->transform(), "ButtonThrow", "Throw",
                                                 Ability::Special::Throw, {-190.f, 330.f});
    parts.shoot = MakeAbilityButton<AbilityBall>(hud->transform(), "ButtonBall", "Shoot",
                                                 Ability::Special::Shoot, {-190.f, 660.f});

    GameObject* row = GameObject::Create("PasiveAbilities", &hud->transform());
    RectTransform* rowRect = RectTransform::Of(*row);
    rowRect->SetSizeDelta({4.f * BadgeSize + 3.f * kBadgeGap, BadgeSize});
    rowRect->SetPivot({0.5f, 0.f});
    row->AddComponent<BadgeRow>()->monster = &monster;
    parts.badges = row;

    auto* controll = hud->AddComponent<AbilityControll>();
    controll->buttonBall = &parts.shoot->gameObject();
    controll->buttonThrow = &parts.dash->gameObject();
    controll->PasiveAbility_Damage = MakeBadge(row->transform(), Ability::Special::Damage, "Damage");
    controll->PasiveAbility_Health = MakeBadge(row->transform(), Ability::Special::Health, "Health");
    controll->PasiveAbility_Speed = MakeBadge(row->transform(), Ability::Special::Speed, "Speed");
    controll->PasiveAbility_GoldBox = MakeBadge(row->transform(), Ability::Special::GoldBox, "GoldBox");
    parts.controll = controll;

    parts.ball = MakeBall(monster, monsterColours);
    parts.ring = MakeRing(monster);
    monster.ball = &parts.ball->gameObject();
    monster.radiusVisible = parts.ring;
    return parts;
}

}  // namespace AbilityHud
