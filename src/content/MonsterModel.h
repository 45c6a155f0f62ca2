// The monster's model as every scene shows it: a body in the worn skin's material and
// what tells one monster from another (eyes, antennae, legs, horns, wings). The level
// puts it under the steered monster, the lobby on its pedestal.
#pragma once

#include "platform/render/Material.h"

class GameObject;
class Transform;

namespace content {

struct GameConfig;

// The worn skin of monster `monsterNumber` as a material: its colour and its generated
// pattern. Without a config, or for a number the config has no monster for, a plain one.
MaterialPtr MonsterMaterial(const GameConfig* config, int monsterNumber);

// Builds the child "Model" under `parent`: its origin one unit above the parent's (the
// body's centre, the parent's origin being at the monster's feet).
GameObject* BuildMonsterModel(Transform* parent, const GameConfig* config, int monsterNumber);

}  // namespace content
