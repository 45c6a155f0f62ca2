#include "content/MonsterModel.h"

#include <string>
#include <string_view>

#include "content/GameConfig.h"
#include "core/GameData.h"
#include "platform/core/Core.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SharedLooks.h"
#include "platform/render/TextureGenerator.h"

namespace content {

namespace {

// A part of a composite model: a primitive mesh under `parent`, in its local space.
GameObject* Part(Transform* parent, const char* name, const MeshPtr& mesh, const MaterialPtr& look,
                 const Vector3& at, const Vector3& scale, const Vector3& euler = Vector3(0.f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalEulerAngles(euler);
    go->AddComponent<MeshRenderer>(mesh, look);
    return go;
}

// Eyes that look where the monster goes, and what tells one monster from another.
void DressMonster(Transform* model, int monsterNumber, const MaterialPtr& skin) {
    auto look = [](std::string_view name, uint32_t hex) {
        return SharedLooks::Current().Material(name, [name, hex] {
            MaterialPtr m = Material::Create(std::string(name));
            m->SetColor("_BaseColor", Color::Hex(hex));
            return m;
        });
    };
    const MaterialPtr& white = look("EyeWhite", 0xF4F4F0);
    const MaterialPtr& pupil = look("Pupil", 0x151518);
    const MaterialPtr& horn = look("Horn", 0xE8D8B0);
    auto eye = [&](float x, float size) {
        Part(model, "Eye", Mesh::Sphere(), white, {x, 0.45f, 0.42f}, Vector3(size));
        Part(model, "Pupil", Mesh::Sphere(), pupil, {x, 0.45f, 0.42f + size * 0.4f}, Vector3(size * 0.45f));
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
                Part(model, "Antenna", Mesh::Cylinder(), skin, {x, 1.15f, 0.f}, {0.06f, 0.3f, 0.06f});
                Part(model, "AntennaTip", Mesh::Sphere(), horn, {x, 1.48f, 0.f}, Vector3(0.16f));
            }
            break;
        case 1:  // legs
            for (int i = 0; i < 6; ++i) {
                float side = i < 3 ? -1.f : 1.f, z = -0.35f + 0.35f * static_cast<float>(i % 3);
                Part(model, "Leg", Mesh::Cube(), skin, {side * 0.65f, -0.55f, z}, {0.7f, 0.1f, 0.1f},
                     {0.f, 0.f, side * 35.f});
            }
            break;
        case 2:  // a stem
            Part(model, "Stem", Mesh::Cylinder(), horn, {0.f, 1.1f, 0.f}, {0.12f, 0.2f, 0.12f});
            break;
        case 3:  // a fin
            Part(model, "Fin", Mesh::Cube(), skin, {0.f, 0.7f, -0.45f}, {0.08f, 0.6f, 0.5f},
                 {-30.f, 0.f, 0.f});
            break;
        case 5:
        case 6:  // horns; the dragon has wings too
            for (float x : {-0.25f, 0.25f})
                Part(model, "Horn", Mesh::Cube(), horn, {x, 1.05f, 0.05f}, {0.1f, 0.35f, 0.1f},
                     {0.f, 0.f, x * -60.f});
            if (monsterNumber == 6)
                for (float x : {-1.f, 1.f})
                    Part(model, "Wing", Mesh::Cube(), skin, {x * 0.75f, 0.35f, -0.2f}, {0.9f, 0.06f, 0.55f},
                         {0.f, 0.f, x * 20.f});
            break;
        default:
            break;
    }
}

}  // namespace

MaterialPtr MonsterMaterial(const GameConfig* config, int monsterNumber) {
    MaterialPtr look = Material::Create("Monster");
    const GameData* gd = &*GameData::ins;
    if (!config || monsterNumber < 0 || monsterNumber >= static_cast<int>(config->monsters.size()))
        return look;
    const MonsterDef& monster = config->monsters[monsterNumber];
    const auto& units = gd->playerUnits;
    int skin = monsterNumber < static_cast<int>(units.size()) ? units[monsterNumber].numSkin : 0;
    if (skin < 0 || skin >= static_cast<int>(monster.skins.size())) skin = 0;
    const SkinDef& worn = monster.skins[skin];
    look->SetColor("_BaseColor", Color::White());
    look->SetMainTexture(TextureGenerator::Skin(worn.pattern, worn.color));
    return look;
}

GameObject* BuildMonsterModel(Transform* parent, const GameConfig* config, int monsterNumber) {
    GameObject* model = GameObject::Create("Model", parent);
    MaterialPtr skin = MonsterMaterial(config, monsterNumber);
    model->AddComponent<MeshRenderer>(Mesh::Capsule(), skin);
    model->transform().SetLocalPosition({0.f, 1.f, 0.f});
    DressMonster(&model->transform(), monsterNumber, skin);
    return model;
}

}  // namespace content
