// The Throw button: dashes the monster itself at the nearest opponent.
#pragma once

#include "abilities/AbilityCoolDown.h"

class AbilityThrow : public AbilityCoolDown {
protected:
    Ability::Special Kind() const override { return Ability::Special::Throw; }
    float CoolDownOf(const ActivAbility& taken) const override;
    void Use(Player& monster) override;
};
