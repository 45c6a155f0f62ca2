// A healing heart lying in the level (tagged "Health"). The monster picks it up by
// touching it; when the room wakes up, the heart gets an edge arrow of its own.
#pragma once

#include "contracts/IHeartHealth.h"

class HeartHealth : public IHeartHealth {
public:
    void Activate() override;
};
