// The level's ability manager: what the monster took for this level, and whether
// the draw before the level is over. It registers itself with the game controller.
#pragma once

#include <cstdint>

#include "platform/core/Core.h"

class AbilityControll;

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

class AbilityManager : public Component {
public:
    bool isActive = false;
    ActivAbility activAbility;
    int32_t countAbility = 0;
    // The in-level ability in use, if any; the won level switches it off.
    Ref<AbilityControll> abilityControll;

    void Awake() override;
    void OnDestroy() override;
    ActivAbility& GetAbility() { return activAbility; }
    // Only sets isActive; a scene control or animation invokes it.
    void ActivateAbility() { isActive = true; }
};
