/*
 * Assembles a monster from a root object, a body, an animator that moves the body and a skin
 * applier holding the meshes to dress. The material is made first, because both building the body
 * and finding its skinned meshes take it. GameData::ins must already be set, as the worn skin is
 * read from it.
 */
#include "content/MonsterModel.h"

#include "core/GameData.h"
#include "enemies/MonsterModels.h"
#include "lobby/SkinControll.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace content {

namespace {

// The skin the monster wears, as a material: until its skin applier dresses it, the model
// already shows what a player would expect of it.
MaterialPtr WornSkin(int monsterNumber) {
    MaterialPtr look = Material::Create("Monster");
    look->SetColor(Material::ColorProperty, Color::White());
    const GameData& gd = *GameData::ins;
    // A number outside playerUnits keeps the plain white material.
    if (monsterNumber < 0 || monsterNumber >= static_cast<int>(gd.playerUnits.size())) return look;
    const PlayerUnit& unit = gd.playerUnits[monsterNumber];
    if (unit.skins.empty()) {
        // With no skins listed, a colour tints the material in place of a texture.
        look->SetColor(Material::ColorProperty, MonsterModels::LookOf({}, monsterNumber).skins.front().color);
        return look;
    }
    // An index out of range falls back to the first skin: with 3 skins, a numSkin of 3 or -1 gives
    // 0.
    const int skin =
        unit.numSkin >= 0 && unit.numSkin < static_cast<int>(unit.skins.size()) ? unit.numSkin : 0;
    look->SetMainTexture(SkinControll::SkinTexture(unit.skins[skin]));
    return look;
}

}  // namespace

MonsterUnit BuildMonsterUnit(Transform* parent, int monsterNumber, const std::string& name, bool isShop) {
    MonsterUnit out;
    out.root = GameObject::Create(name, parent);
    MaterialPtr skin = WornSkin(monsterNumber);
    out.body = MonsterModels::BuildBody(&out.root->transform(), monsterNumber, skin, 1.f);
    out.animator = out.root->AddComponent<Animator>();
    out.animator->model = out.body;
    out.skin = out.root->AddComponent<SkinControll>();
    out.skin->numMonster = monsterNumber;
    out.skin->isShop = isShop;
    SkinnedPack pack;
    // Takes the same material handle that BuildBody got, so skin must not be reassigned in
    // between.
    for (MeshRenderer* mesh : MonsterModels::SkinnedMeshes(*out.body, skin))
        pack.meshRenderers.emplace_back(mesh);
    out.skin->skinneds.push_back(std::move(pack));
    return out;
}

}  // namespace content
