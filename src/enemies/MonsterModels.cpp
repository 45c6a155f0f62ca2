#include "enemies/MonsterModels.h"

#include <string>

#include "enemies/Ghost.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SharedLooks.h"

namespace MonsterModels {
namespace {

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

const MaterialPtr& Flat(std::string_view key, uint32_t hex) {
    return SharedLooks::Current().Material(key, [key, hex] {
        MaterialPtr m = Material::Create(std::string(key));
        m->SetColor(Color::Hex(hex));
        return m;
    });
}

GameObject* Part(Transform* parent, const char* name, const MeshPtr& mesh, const MaterialPtr& look,
                 const Vector3& at, const Vector3& scale, const Vector3& euler = Vector3(0.f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalEulerAngles(euler);
    go->AddComponent<MeshRenderer>(mesh, look);
    return go;
}

// The parts of each monster, on a body of unit size centred at the origin.
void Dress(Transform* body, int32_t monsterNumber, const MaterialPtr& skin) {
    const MaterialPtr& white = Flat("EyeWhite", 0xF4F4F0);
    const MaterialPtr& pupil = Flat("Pupil", 0x151518);
    const MaterialPtr& horn = Flat("Horn", 0xE8D8B0);
    auto eye = [&](float x, float size) {
        Part(body, "Eye", SphereMesh(), white, {x, 0.45f, 0.42f}, Vector3(size));
        Part(body, "Pupil", SphereMesh(), pupil, {x, 0.45f, 0.42f + size * 0.4f}, Vector3(size * 0.45f));
    };
    if (monsterNumber == 4) {
        eye(0.f, 0.42f);  // the Cyclops has the one
    } else {
        eye(-0.2f, 0.26f);
        eye(0.2f, 0.26f);
    }
    switch (monsterNumber) {
        case 0:  // antennae
            for (float x : {-0.22f, 0.22f}) {
                Part(body, "Antenna", CylinderMesh(), skin, {x, 1.15f, 0.f}, {0.06f, 0.3f, 0.06f});
                Part(body, "AntennaTip", SphereMesh(), horn, {x, 1.48f, 0.f}, Vector3(0.16f));
            }
            break;
        case 1:  // legs
            for (int i = 0; i < 6; ++i) {
                const float side = i < 3 ? -1.f : 1.f, z = -0.35f + 0.35f * static_cast<float>(i % 3);
                Part(body, "Leg", CubeMesh(), skin, {side * 0.65f, -0.55f, z}, {0.7f, 0.1f, 0.1f},
                     {0.f, 0.f, side * 35.f});
            }
            break;
        case 2:  // a stem
            Part(body, "Stem", CylinderMesh(), horn, {0.f, 1.1f, 0.f}, {0.12f, 0.2f, 0.12f});
            break;
        case 3:  // a fin
            Part(body, "Fin", CubeMesh(), skin, {0.f, 0.7f, -0.45f}, {0.08f, 0.6f, 0.5f}, {-30.f, 0.f, 0.f});
            break;
        case 5:
        case 6:  // horns; the dragon has wings too
            for (float x : {-0.25f, 0.25f})
                Part(body, "Horn", CubeMesh(), horn, {x, 1.05f, 0.05f}, {0.1f, 0.35f, 0.1f},
                     {0.f, 0.f, x * -60.f});
            if (monsterNumber == 6)
                for (float x : {-1.f, 1.f})
                    Part(body, "Wing", CubeMesh(), skin, {x * 0.75f, 0.35f, -0.2f}, {0.9f, 0.06f, 0.55f},
                         {0.f, 0.f, x * 20.f});
            break;
        default:
            break;
    }
}

}  // namespace

MonsterLook LookOf(const std::vector<MonsterLook>& looks, int32_t monsterNumber) {
    if (monsterNumber >= 0 && monsterNumber < static_cast<int32_t>(looks.size()) &&
        !looks[static_cast<size_t>(monsterNumber)].skins.empty())
        return looks[static_cast<size_t>(monsterNumber)];
    // The monsters' own colours, for scenes built without the game's data.
    static constexpr uint32_t kColours[] = {0x5BD15B, 0x3B3B46, 0xF28C28, 0x3A6FD8,
                                            0x9C6ADE, 0xE6EEF5, 0xC8302E};
    const size_t pick = static_cast<size_t>(monsterNumber < 0 ? 0 : monsterNumber) % std::size(kColours);
    return MonsterLook{{SkinLook{"plain", Color::Hex(kColours[pick])}}};
}

GameObject* Build(Transform* parent, int32_t monsterNumber, const MonsterLook& look, float scale) {
    GameObject* model = GameObject::Create("Monster" + std::to_string(monsterNumber), parent);
    GameObject* body = GameObject::Create("Body", &model->transform());
    body->transform().SetLocalPosition({0.f, scale, 0.f});
    body->transform().SetLocalScale(Vector3(scale));
    // Each model paints its own skin: one material for all of its skinned parts.
    MaterialPtr skin = Material::Create("OpponentSkin");
    body->AddComponent<MeshRenderer>(CapsuleMesh(), skin);
    Dress(&body->transform(), monsterNumber, skin);

    auto* animator = model->AddComponent<Animator>();
    animator->model = body;
    auto* ghost = model->AddComponent<Ghost>();
    ghost->ragdoll = body;
    ghost->matDie = SharedLooks::Current().Material("Ghost", [] {
        MaterialPtr g = Material::Create("Ghost");
        g->SetColor(Color(0.8f, 0.9f, 1.f, 0.45f));
        g->renderQueue = 3000;
        return g;
    });
    auto* unitSkin = model->AddComponent<UnitSkin>();
    unitSkin->skins = look.skins;
    unitSkin->skinMaterial = skin;
    if (!look.skins.empty()) unitSkin->UpdateSkin(0);
    model->SetActive(false);
    return model;
}

}  // namespace MonsterModels
