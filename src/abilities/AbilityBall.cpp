/*
 * Reads the cooldown from timer_Shoot and makes the monster use its ball.
 */
#include "abilities/AbilityBall.h"

#include "contracts/ActivAbility.h"
#include "level/Player.h"

float AbilityBall::CoolDownOf(const ActivAbility& taken) const {
    return taken.timer_Shoot;
}

void AbilityBall::Use(Player& monster) {
    monster.ActivateAbility_Ball();
}
