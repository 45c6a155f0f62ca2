/*
 * Supplies the throw timer and the throw call behind the cooldown button's shared base class.
 */
#include "abilities/AbilityThrow.h"

#include "contracts/ActivAbility.h"
#include "level/Player.h"

float AbilityThrow::CoolDownOf(const ActivAbility& taken) const {
    return taken.timer_Throw;
}

void AbilityThrow::Use(Player& monster) {
    monster.ActivateAbility_Throw();
}
