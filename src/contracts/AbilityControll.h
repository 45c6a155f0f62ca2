// The level's active ability as the room controller sees it: the in-level ability
// components derive from this, and the win sequence switches the current one off.
#pragma once

#include "platform/core/Core.h"

class AbilityControll : public Component {
public:
    virtual void Deactivate() = 0;
};
