/*
 * Turns ability prices into text and supplies enemy speed and health figures.
 */
#include "core/GameRecords.h"

#include <cmath>

const char* ToString(AbilityPrice price) {
    switch (price) {
        case AbilityPrice::coins: return "coins";
        case AbilityPrice::no_coins: return "no_coins";
        case AbilityPrice::free: return "free";
        case AbilityPrice::RV: return "RV";
    }
    return "coins";
}

float Helper::BonusSpeedEnemy(int32_t _level) {
    // Each three full levels add 0.05: level 7 gives 0.1, and from level 24 the cap of 0.4 holds.
    float bonus = std::floor(static_cast<float>(_level) / 3.f) * 0.05f;
    return Mathf::Clamp(bonus, 0.f, 0.4f);
}

int32_t Helper::HealthEnemy(int32_t) { return 2; }
