// Small rules several subsystems share: how an ability offer was paid, and how enemies
// grow with the monster's level.
#pragma once

#include <cstdint>

class Helper {
public:
    // How an offer of the ability draw was taken, for the reports.
    enum class AbilityPrice : int32_t { coins = 0, no_coins = 1, free = 2, RV = 3 };

    // floor(level / 3) * 0.05, kept within 0 to 0.4.
    static float BonusSpeedEnemy(int32_t _level);
    static int32_t HealthEnemy(int32_t _level);
};
