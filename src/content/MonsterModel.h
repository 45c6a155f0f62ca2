// The player's monsters as the lobby, the skin shop and the levels show them: the
// monster's own shape (from the opponents' model table, so a boss looks like the monster it
// copies), an animator that moves its body, and a skin applier over the parts a skin
// dresses, first drawn in the skin the monster wears.
#pragma once

#include <string>

class Animator;
class GameObject;
class SkinControll;
class Transform;

namespace content {

struct MonsterUnit {
    // Origin at the monster's feet; what turns to face the way it goes.
    GameObject* root = nullptr;
    // What the animator's clips move.
    GameObject* body = nullptr;
    Animator* animator = nullptr;
    SkinControll* skin = nullptr;
};

// A model of monster `monsterNumber` named `name` under `parent`. `isShop` marks the skin
// shop's models (they show the worn skin of a closed monster, not its lobby look).
MonsterUnit BuildMonsterUnit(Transform* parent, int monsterNumber, const std::string& name,
                             bool isShop = false);

}  // namespace content
