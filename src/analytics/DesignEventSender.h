// A scene component that sends one fixed design event through the hub to every source,
// with its value as "eventValue"; wired to a button or an animation.
#pragma once

#include <string>

#include "platform/core/Core.h"

class DesignEventSender : public Component {
public:
    // Scene data.
    std::string eventId;
    float eventValue = 0.f;

    void Send();
};
