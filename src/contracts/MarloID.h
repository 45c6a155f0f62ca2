// The install id every service knows the player by (the ad network, the analytics
// services): made once per device and kept in the save under "MarloID".
#pragma once

#include <string>

struct MarloID {
    // The stored id; on the first read "Marlo_" + the device's identifier, stored at once,
    // so it never changes afterwards even if the device identifier does.
    static std::string Value();
};
