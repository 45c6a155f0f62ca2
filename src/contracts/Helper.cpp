/*
 * Computes the enemies' speed bonus, which grows in steps of three levels, and their health, which
 * is 2 whatever the level.
 */
#include "contracts/Helper.h"

#include <algorithm>
#include <cmath>

float Helper::BonusSpeedEnemy(int32_t _level) {
    // Level 7 gives floor(2.33) * 0.05 = 0.1; from level 24 on the cap of 0.4 holds.
    float bonus = std::floor(static_cast<float>(_level) / 3.f) * 0.05f;
    return std::clamp(bonus, 0.f, 0.4f);
}

int32_t Helper::HealthEnemy(int32_t) {
    return 2;
}
