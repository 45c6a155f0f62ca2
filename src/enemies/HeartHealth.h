// A healing heart lying in the level (tagged "Health"). The monster picks it up by
// touching it; when the room wakes up, the heart gets an edge arrow of its own.
#pragma once

#include "platform/core/Core.h"

class HeartHealth : public Component {
public:
    void Activate();
};
