// The game's monsters as opponents wear them: a body in the monster's skin with the eyes
// and the parts that tell one monster from another (antennae, legs, a stem, a fin, one
// eye, horns, wings), built from primitives under an opponent. Bosses are big copies of
// the monsters; PvP bots are copies at the monster's own size.
#pragma once

#include <cstdint>
#include <vector>

#include "enemies/UnitSkin.h"
#include "platform/core/Core.h"
#include "platform/render/Material.h"

class Animator;
class Ghost;
class MeshRenderer;

namespace MonsterModels {

// The look of monster `monsterNumber` in `looks`, or a plain colour of its own when the
// table has no entry for it (a test scene without the game's data).
MonsterLook LookOf(const std::vector<MonsterLook>& looks, int32_t monsterNumber);

// A model of monster `monsterNumber` under `parent`, its origin at the feet, `scale` times
// the monster's size: an Animator and a Ghost on the model's object and a UnitSkin wearing
// skin 0 of `look`. The model starts hidden.
GameObject* Build(Transform* parent, int32_t monsterNumber, const MonsterLook& look, float scale);

// The monster's body alone: an object "Body" under `parent`, its centre `scale` above the
// parent's origin, facing +z, every part that takes a skin drawn with `skin` (repainting
// that material dresses them all).
GameObject* BuildBody(Transform* parent, int32_t monsterNumber, const MaterialPtr& skin, float scale);
// The meshes under `body` drawn with `skin`: the ones a skin dresses.
std::vector<MeshRenderer*> SkinnedMeshes(GameObject& body, const MaterialPtr& skin);

}  // namespace MonsterModels
