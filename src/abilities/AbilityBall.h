// The Shoot button: fires the monster's ball at the nearest opponent.
#pragma once

#include "abilities/AbilityCoolDown.h"

class AbilityBall : public AbilityCoolDown {
protected:
    Ability::Special Kind() const override { return Ability::Special::Shoot; }
    float CoolDownOf(const ActivAbility& taken) const override;
    void Use(Player& monster) override;
};
