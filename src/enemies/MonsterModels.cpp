/*
 * Builds monsters out of scaled primitive meshes. Build creates the model object and a skin
 * material of its own, BuildBody raises an empty body to standing height, and Dress fills that
 * body with the parts chosen by monster number. Eyes, horns and other fixed colours come from
 * SharedLooks by key, while the skin belongs to one model, so repainting it changes that monster
 * alone. The skin material is also the only mark of a skinned part: SkinnedMeshes finds them by
 * comparing materials. LookOf supplies the skins that Build hands to UnitSkin.
 */
#include "enemies/MonsterModels.h"

#include <cmath>
#include <string>

#include "enemies/Ghost.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SharedLooks.h"

namespace MonsterModels {
namespace {

// The meshes are made on the first call and kept for the rest of the run, so the returned
// references stay valid. The index is not checked: it must be 0 to 3, in the order of the list
// below.
const MeshPtr& Shape(int which) {
    static const MeshPtr meshes[] = {Mesh::Sphere(), Mesh::Cube(), Mesh::Cylinder(), Mesh::Capsule()};
    return meshes[which];
}
const MeshPtr& SphereMesh() {
    return Shape(0);
}
const MeshPtr& CubeMesh() {
    return Shape(1);
}
const MeshPtr& CylinderMesh() {
    return Shape(2);
}
const MeshPtr& CapsuleMesh() {
    return Shape(3);
}

// The colour is set only inside the factory that goes along with the key, so a key must stay
// paired with one hex value; a new colour needs a new key.
const MaterialPtr& Flat(std::string_view key, uint32_t hex) {
    return SharedLooks::Current().Material(key, [key, hex] {
        MaterialPtr m = Material::Create(std::string(key));
        m->SetColor(Color::Hex(hex));
        return m;
    });
}

// Position, scale and turn are local to the parent. Dress passes the body each time, so parts are
// siblings: none inherits another's turn or stretch, and the body's scale sizes them all together.
GameObject* Part(Transform* parent, const char* name, const MeshPtr& mesh, const MaterialPtr& look,
                 const Vector3& at, const Vector3& scale, const Vector3& euler = Vector3(0.f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalEulerAngles(euler);
    go->AddComponent<MeshRenderer>(mesh, look);
    return go;
}

// The parts of each monster, on a body about two units tall centred at the origin, facing
// +z. Every part in `skin` takes the skin; eyes, teeth, horns and bellies keep their colours.
// Each monster has its own outline, readable from the lobby's distance and from above in a
// level: a big-headed alien, a low eight-legged spider, a ribbed pumpkin, a whale, a one-eyed
// giant, a shaggy yeti and a winged dragon.
void Eye(Transform* body, const Vector3& at, float size, const MaterialPtr& white, const MaterialPtr& pupil) {
    Part(body, "Eye", SphereMesh(), white, at, Vector3(size));
    // The pupil is pushed along the body's +z, so each eye looks straight ahead wherever it sits.
    // For size 0.36 its centre lies 0.144 in front of the white's and its scale is 0.18.
    Part(body, "Pupil", SphereMesh(), pupil, at + Vector3(0.f, 0.f, size * 0.4f), Vector3(size * 0.5f));
}

// Adds parts without removing earlier ones, so a body must be dressed once only. A new part that
// should change with the monster's skin has to be given `skin` itself; a Flat material of the same
// colour would be missed by repainting and by SkinnedMeshes.
void Dress(Transform* body, int32_t monsterNumber, const MaterialPtr& skin) {
    const MaterialPtr& white = Flat("EyeWhite", 0xF4F4F0);
    const MaterialPtr& pupil = Flat("Pupil", 0x151518);
    const MaterialPtr& horn = Flat("Horn", 0xE8D8B0);
    const MaterialPtr& dark = Flat("Mouth", 0x2A0F12);
    switch (monsterNumber) {
        case 0: {  // Alien: a small body under a big round head, huge eyes, antennae, stubby arms
            Part(body, "Torso", CapsuleMesh(), skin, {0.f, -0.45f, 0.f}, {0.75f, 0.55f, 0.7f});
            Part(body, "Head", SphereMesh(), skin, {0.f, 0.3f, 0.f}, {1.25f, 1.1f, 1.1f});
            // Here x holds both the side and a distance, so each factor below gives an offset or
            // an angle in proportion: the antenna stands at 0.27 * 0.8 = 0.216 and leans 0.27 * 40
            // = 10.8 degrees outward, towards its tip at about 0.42. Changing 0.27 moves and tilts
            // everything in the loop.
            for (float x : {-0.27f, 0.27f}) {
                Eye(body, {x, 0.4f, 0.46f}, 0.36f, white, pupil);
                Part(body, "Antenna", CylinderMesh(), skin, {x * 0.8f, 1.0f, -0.05f}, {0.07f, 0.28f, 0.07f},
                     {0.f, 0.f, x * -40.f});
                Part(body, "AntennaTip", SphereMesh(), horn, {x * 1.55f, 1.25f, -0.05f}, Vector3(0.18f));
                Part(body, "Arm", CapsuleMesh(), skin, {x * 2.2f, -0.4f, 0.05f}, {0.2f, 0.3f, 0.2f},
                     {0.f, 0.f, x * 110.f});
                Part(body, "Foot", SphereMesh(), skin, {x * 0.9f, -0.95f, 0.1f}, {0.3f, 0.16f, 0.38f});
            }
            Part(body, "Mouth", CubeMesh(), dark, {0.f, 0.02f, 0.55f}, {0.3f, 0.06f, 0.05f});
            break;
        }
        case 1: {  // Spider: a low round abdomen, a small head, eight bent legs, a cluster of eyes
            Part(body, "Abdomen", SphereMesh(), skin, {0.f, -0.2f, -0.4f}, {1.3f, 1.0f, 1.35f});
            Part(body, "Head", SphereMesh(), skin, {0.f, -0.35f, 0.45f}, {0.8f, 0.65f, 0.75f});
            // Legs 0 to 3 are on the -x side and 4 to 7 on the +x side; i % 4 is the place from
            // back to front. Leg 5 gets side 1, z = -0.15 and yaw = -11 degrees.
            for (int i = 0; i < 8; ++i) {
                const float side = i < 4 ? -1.f : 1.f;
                const float z = -0.45f + 0.3f * static_cast<float>(i % 4);
                // Subtracting 1.5 centres the four yaws on zero (-33, -11, 11, 33), and the side
                // factor mirrors them across the body.
                const float yaw = (static_cast<float>(i % 4) - 1.5f) * 22.f * side;
                Part(body, "Leg", CubeMesh(), skin, {side * 0.75f, -0.15f, z}, {0.75f, 0.1f, 0.1f},
                     {0.f, yaw, side * -30.f});
                // The shin's z is stretched by 1.2 to widen the stance: a leg at z = 0.45 has its
                // shin at 0.54.
                Part(body, "Shin", CubeMesh(), skin, {side * 1.22f, -0.6f, z * 1.2f}, {0.1f, 0.8f, 0.1f},
                     {0.f, yaw, side * -20.f});
            }
            const MaterialPtr& red = Flat("SpiderEye", 0xE0203A);
            // These eyes are single red spheres without pupils, so they bypass Eye. The factor 1.9
            // sets the smaller pair outside the larger one, at 0.323 against 0.17.
            for (float x : {-0.17f, 0.17f}) {
                Part(body, "Eye", SphereMesh(), red, {x, -0.2f, 0.78f}, Vector3(0.2f));
                Part(body, "Eye", SphereMesh(), red, {x * 1.9f, -0.12f, 0.7f}, Vector3(0.12f));
                Part(body, "Fang", CubeMesh(), horn, {x * 0.6f, -0.6f, 0.78f}, {0.06f, 0.2f, 0.06f});
            }
            break;
        }
        case 2: {  // Pupkin: a squat ribbed pumpkin with a stem and a leaf, its face carved and lit
            Part(body, "Core", SphereMesh(), skin, {0.f, -0.2f, 0.f}, {1.35f, 1.2f, 1.35f});
            for (int i = 0; i < 6; ++i) {
                // The angle is needed in radians for sin and cos but in degrees for the part's
                // turn. Rib 1, at 60 degrees, lands at x = 0.33, z = 0.19 on a ring of radius
                // 0.38.
                const float a = static_cast<float>(i) * 60.f * Mathf::Deg2Rad;
                Part(body, "Rib", SphereMesh(), skin, {std::sin(a) * 0.38f, -0.2f, std::cos(a) * 0.38f},
                     {0.75f, 1.12f, 0.75f}, {0.f, static_cast<float>(i) * 60.f, 0.f});
            }
            const MaterialPtr& stem = Flat("PumpkinStem", 0x5A7D2A);
            Part(body, "Stem", CylinderMesh(), stem, {0.f, 0.55f, 0.f}, {0.16f, 0.18f, 0.16f},
                 {0.f, 0.f, 12.f});
            Part(body, "Leaf", CubeMesh(), stem, {0.28f, 0.5f, 0.05f}, {0.42f, 0.04f, 0.26f},
                 {0.f, 20.f, -15.f});
            // Flat sets only the base colour; the carved face also needs an emission colour, hence
            // a factory of its own.
            const MaterialPtr& glow = SharedLooks::Current().Material("PumpkinGlow", [] {
                MaterialPtr m = Material::Create("PumpkinGlow");
                m->SetColor(Color::Hex(0xFFE066));
                m->SetColor(Material::EmissionColorProperty, Color::Hex(0xC07A00));
                return m;
            });
            for (float x : {-0.3f, 0.3f})
                Part(body, "Eye", CubeMesh(), glow, {x, 0.02f, 0.66f}, {0.2f, 0.2f, 0.05f}, {0.f, 0.f, 45.f});
            // Subtracting 2 centres the five teeth, from x = -0.24 to 0.24. The odd ones hang 0.05
            // lower, which makes the grin zigzag.
            for (int i = 0; i < 5; ++i)
                Part(body, "Tooth", CubeMesh(), glow,
                     {(static_cast<float>(i) - 2.f) * 0.12f, -0.34f - (i % 2) * 0.05f, 0.66f},
                     {0.1f, 0.1f, 0.05f}, {0.f, 0.f, 45.f});
            break;
        }
        case 3: {  // Wailor: a whale standing on its tail: a long belly, flippers, flukes behind
            Part(body, "Body", SphereMesh(), skin, {0.f, -0.1f, 0.f}, {1.15f, 1.6f, 1.1f});
            const MaterialPtr& belly = Flat("WhaleBelly", 0xE8F1F8);
            Part(body, "Belly", SphereMesh(), belly, {0.f, -0.25f, 0.26f}, {0.8f, 1.2f, 0.62f});
            // Here x is only a sign, so the factors below are the real offsets and angles,
            // mirrored for the other side.
            for (float x : {-1.f, 1.f}) {
                Part(body, "Flipper", CubeMesh(), skin, {x * 0.62f, -0.25f, 0.1f}, {0.55f, 0.1f, 0.3f},
                     {0.f, 0.f, x * -35.f});
                Part(body, "Fluke", CubeMesh(), skin, {x * 0.3f, -0.85f, -0.6f}, {0.55f, 0.08f, 0.32f},
                     {0.f, x * 30.f, x * 15.f});
                Eye(body, {x * 0.3f, 0.3f, 0.45f}, 0.2f, white, pupil);
            }
            Part(body, "Tail", CubeMesh(), skin, {0.f, -0.7f, -0.45f}, {0.22f, 0.4f, 0.22f},
                 {40.f, 0.f, 0.f});
            Part(body, "Mouth", CubeMesh(), dark, {0.f, 0.08f, 0.54f}, {0.5f, 0.05f, 0.05f});
            Part(body, "Spout", CylinderMesh(), Flat("WhaleSpout", 0x9FD8FF), {0.f, 0.8f, 0.f},
                 {0.08f, 0.12f, 0.08f});
            break;
        }
        case 4: {  // Cyclops: a tall giant with one huge eye, a horn, a toothy grin and long arms
            Part(body, "Body", CapsuleMesh(), skin, {0.f, 0.f, 0.f}, {1.05f, 1.f, 0.95f});
            Eye(body, {0.f, 0.42f, 0.4f}, 0.5f, white, pupil);
            Part(body, "Horn", CubeMesh(), horn, {0.f, 1.05f, 0.f}, {0.14f, 0.4f, 0.14f}, {-12.f, 0.f, 0.f});
            Part(body, "Mouth", CubeMesh(), dark, {0.f, -0.08f, 0.46f}, {0.45f, 0.12f, 0.05f});
            // The teeth sit 0.03 further forward than the mouth; at the same depth these thinner
            // cubes would be mostly buried in it.
            for (float x : {-0.12f, 0.12f})
                Part(body, "Tooth", CubeMesh(), white, {x, -0.05f, 0.49f}, {0.08f, 0.08f, 0.03f});
            for (float x : {-1.f, 1.f}) {
                Part(body, "Arm", CapsuleMesh(), skin, {x * 0.62f, -0.25f, 0.05f}, {0.26f, 0.45f, 0.26f},
                     {0.f, 0.f, x * 12.f});
                Part(body, "Foot", SphereMesh(), skin, {x * 0.25f, -0.95f, 0.12f}, {0.36f, 0.2f, 0.46f});
            }
            break;
        }
        case 5: {  // Yeti: a broad shaggy body, a pale face under curled horns, long heavy arms
            Part(body, "Body", SphereMesh(), skin, {0.f, -0.2f, 0.f}, {1.45f, 1.45f, 1.2f});
            Part(body, "Head", SphereMesh(), skin, {0.f, 0.62f, 0.05f}, {0.95f, 0.85f, 0.9f});
            const MaterialPtr& face = Flat("YetiFace", 0x8FA8C8);
            Part(body, "Face", SphereMesh(), face, {0.f, 0.55f, 0.34f}, {0.62f, 0.5f, 0.3f});
            for (float x : {-1.f, 1.f}) {
                Eye(body, {x * 0.14f, 0.64f, 0.46f}, 0.15f, white, pupil);
                Part(body, "Horn", CubeMesh(), horn, {x * 0.45f, 1.02f, 0.f}, {0.12f, 0.32f, 0.12f},
                     {0.f, 0.f, x * -55.f});
                // The tip's 10 degrees are measured from the body, not from the horn, so it stands
                // nearly upright above a horn leaning 55 degrees outward, and the two read as a
                // curl.
                Part(body, "HornTip", CubeMesh(), horn, {x * 0.62f, 1.2f, 0.f}, {0.09f, 0.2f, 0.09f},
                     {0.f, 0.f, x * 10.f});
                Part(body, "Arm", CapsuleMesh(), skin, {x * 0.82f, -0.3f, 0.1f}, {0.38f, 0.55f, 0.38f},
                     {0.f, 0.f, x * 18.f});
                Part(body, "Foot", SphereMesh(), skin, {x * 0.35f, -0.95f, 0.15f}, {0.45f, 0.22f, 0.55f});
                // z sets the height as well: the rear tuft is at 0.95 - 0.05 = 0.9, the front one
                // at 0.99.
                for (float z : {-0.25f, 0.2f})
                    Part(body, "Tuft", SphereMesh(), skin, {x * 0.3f, 0.95f + z * 0.2f, z}, Vector3(0.28f));
            }
            Part(body, "Mouth", CubeMesh(), dark, {0.f, 0.42f, 0.49f}, {0.25f, 0.06f, 0.04f});
            break;
        }
        case 6: {  // Dragon: a round body and snouted head, swept wings, a spiked back and a tail
            Part(body, "Body", CapsuleMesh(), skin, {0.f, -0.15f, 0.f}, {0.95f, 0.85f, 0.95f});
            Part(body, "Head", SphereMesh(), skin, {0.f, 0.6f, 0.15f}, {0.8f, 0.72f, 0.8f});
            Part(body, "Snout", CubeMesh(), skin, {0.f, 0.5f, 0.55f}, {0.48f, 0.3f, 0.45f});
            Part(body, "Belly", SphereMesh(), horn, {0.f, -0.25f, 0.3f}, {0.6f, 0.9f, 0.4f});
            for (float x : {-1.f, 1.f}) {
                Eye(body, {x * 0.2f, 0.74f, 0.42f}, 0.18f, white, pupil);
                Part(body, "Horn", CubeMesh(), horn, {x * 0.22f, 1.02f, -0.05f}, {0.09f, 0.34f, 0.09f},
                     {-30.f, 0.f, x * -20.f});
                Part(body, "Wing", CubeMesh(), skin, {x * 0.85f, 0.35f, -0.3f}, {1.1f, 0.06f, 0.6f},
                     {0.f, x * 25.f, x * 35.f});
                // The tip's roll of 55 degrees is the whole angle, not an addition to the wing's
                // 35, so turning the wing does not carry the tip along; move both together.
                Part(body, "WingTip", CubeMesh(), skin, {x * 1.3f, 0.8f, -0.45f}, {0.5f, 0.05f, 0.32f},
                     {0.f, x * 30.f, x * 55.f});
                Part(body, "Nostril", SphereMesh(), dark, {x * 0.1f, 0.56f, 0.78f}, Vector3(0.07f));
            }
            // The spikes run down the back at heights 0.55, 0.2, -0.15 and -0.5. The 45 degree
            // pitch stands their square side profile on a corner.
            for (int i = 0; i < 4; ++i)
                Part(body, "Spike", CubeMesh(), horn, {0.f, 0.55f - 0.35f * static_cast<float>(i), -0.5f},
                     {0.06f, 0.18f, 0.18f}, {45.f, 0.f, 0.f});
            Part(body, "Tail", CapsuleMesh(), skin, {0.f, -0.75f, -0.7f}, {0.2f, 0.45f, 0.2f},
                 {-65.f, 0.f, 0.f});
            break;
        }
        default:  // a monster the game does not know: a plain body with two eyes
            Part(body, "Body", CapsuleMesh(), skin, Vector3(0.f), Vector3(1.f));
            for (float x : {-0.2f, 0.2f}) Eye(body, {x, 0.45f, 0.42f}, 0.26f, white, pupil);
            break;
    }
}

}  // namespace

// An entry with no skins counts as missing, because Build paints nothing from an empty list. The
// result is a copy, so later changes to the table do not reach it.
MonsterLook LookOf(const std::vector<MonsterLook>& looks, int32_t monsterNumber) {
    if (monsterNumber >= 0 && monsterNumber < static_cast<int32_t>(looks.size()) &&
        !looks[static_cast<size_t>(monsterNumber)].skins.empty())
        return looks[static_cast<size_t>(monsterNumber)];
    // The monsters' own colours, for scenes built without the game's data.
    static constexpr uint32_t kColours[] = {0x5BD15B, 0x3B3B46, 0xF28C28, 0x3A6FD8,
                                            0x9C6ADE, 0xE6EEF5, 0xC8302E};
    // Negative numbers become 0 before the unsigned remainder is taken, and large ones wrap round:
    // 9 % 7 picks colour 2. Dress does not wrap, so such a monster gets the plain body in a
    // borrowed colour.
    const size_t pick = static_cast<size_t>(monsterNumber < 0 ? 0 : monsterNumber) % std::size(kColours);
    return MonsterLook{{SkinLook{"plain", Color::Hex(kColours[pick])}}};
}

GameObject* BuildBody(Transform* parent, int32_t monsterNumber, const MaterialPtr& skin, float scale) {
    GameObject* body = GameObject::Create("Body", parent);
    // Bodies are modelled around their centre with the feet near y = -1, so lifting by `scale`
    // puts them near the parent's origin. At scale 2 a foot at -0.95 ends up at 2 - 1.9 = 0.1.
    body->transform().SetLocalPosition({0.f, scale, 0.f});
    body->transform().SetLocalScale(Vector3(scale));
    Dress(&body->transform(), monsterNumber, skin);
    return body;
}

std::vector<MeshRenderer*> SkinnedMeshes(GameObject& body, const MaterialPtr& skin) {
    std::vector<MeshRenderer*> out;
    // Hidden meshes are included, since Build leaves its model inactive. A mesh whose material has
    // since been replaced no longer matches.
    for (MeshRenderer* mesh : body.GetComponentsInChildren<MeshRenderer>(true))
        if (mesh->sharedMaterial() == skin) out.push_back(mesh);
    return out;
}

GameObject* Build(Transform* parent, int32_t monsterNumber, const MonsterLook& look, float scale) {
    GameObject* model = GameObject::Create("Monster" + std::to_string(monsterNumber), parent);
    // Each model paints its own skin: one material for all of its skinned parts.
    MaterialPtr skin = Material::Create("OpponentSkin");
    GameObject* body = BuildBody(&model->transform(), monsterNumber, skin, scale);

    auto* animator = model->AddComponent<Animator>();
    // The animator and the ghost are both given the body, not the model's own object, which
    // carries the components.
    animator->model = body;
    auto* ghost = model->AddComponent<Ghost>();
    ghost->ragdoll = body;
    // The ghost look is shared under one key, unlike the skin, so changing this material would
    // affect each model that uses it.
    ghost->matDie = SharedLooks::Current().Material("Ghost", [] {
        MaterialPtr g = Material::Create("Ghost");
        g->SetColor(Color(0.8f, 0.9f, 1.f, 0.45f));
        g->renderQueue = 3000;
        return g;
    });
    auto* unitSkin = model->AddComponent<UnitSkin>();
    unitSkin->skins = look.skins;
    unitSkin->skinMaterial = skin;
    // The skin list and material are assigned before this first repaint. With an empty look the
    // material stays as it was created.
    if (!look.skins.empty()) unitSkin->UpdateSkin(0);
    // Hidden last, once everything is attached; whoever uses the model has to activate it.
    model->SetActive(false);
    return model;
}

}  // namespace MonsterModels
