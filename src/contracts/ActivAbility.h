// The level's abilities as the monster, the room and the overlay read them: the sums of
// what was taken for this level, and the in-level ability in use. The level's ability
// manager is the one implementation; it registers itself with the game controller.
#pragma once

#include <cstdint>

#include "contracts/AbilityControll.h"
#include "platform/core/Core.h"

// The sums of the abilities taken for the level.
struct ActivAbility {
    int32_t upDamage = 0;
    int32_t upHealth = 0;
    float upSpeed = 0.f;
    float timer_Throw = 0.f;
    float timer_Shoot = 0.f;
    bool special_Throw = false;
    bool special_Shoot = false;
    bool special_GoldenBox = false;
};

class IAbilityManager : public Component {
public:
    // Whether the draw before the level is over.
    bool isActive = false;
    ActivAbility activAbility;
    int32_t countAbility = 0;
    // The in-level ability in use, if any; the won level switches it off.
    Ref<IAbilityControll> abilityControll;

    ActivAbility& GetAbility() { return activAbility; }
};
