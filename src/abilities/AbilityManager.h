// The level's ability manager: what the monster took for this level, and whether
// the draw before the level is over. It registers itself with the game controller.
#pragma once

#include "contracts/ActivAbility.h"

class AbilityManager : public IAbilityManager {
public:
    void Awake() override;
    void OnDestroy() override;
    // Only sets isActive; a scene control or animation invokes it.
    void ActivateAbility() { isActive = true; }
};
