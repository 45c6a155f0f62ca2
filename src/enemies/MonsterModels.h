// The game's monsters as opponents wear them: a body in the monster's skin with the eyes
// and the parts that tell one monster from another (antennae, legs, a stem, a fin, one
// eye, horns, wings), built from primitives under an opponent. Bosses are big copies of
// the monsters; PvP bots are copies at the monster's own size.
#pragma once

#include <cstdint>
#include <vector>

#include "enemies/UnitSkin.h"
#include "platform/core/Core.h"

class Animator;
class Ghost;

namespace MonsterModels {

// The look of monster `monsterNumber` in `looks`, or a plain colour of its own when the
// table has no entry for it (a test scene without the game's data).
MonsterLook LookOf(const std::vector<MonsterLook>& looks, int32_t monsterNumber);

// A model of monster `monsterNumber` under `parent`, its origin at the feet, `scale` times
// the monster's size: an Animator and a Ghost on the model's object and a UnitSkin wearing
// skin 0 of `look`. The model starts hidden.
GameObject* Build(Transform* parent, int32_t monsterNumber, const MonsterLook& look, float scale);

}  // namespace MonsterModels
