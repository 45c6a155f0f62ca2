// A health pickup as the room controller wakes it with the opponents.
#pragma once

#include "platform/core/Core.h"

class IHeartHealth : public Component {
public:
    virtual void Activate() = 0;
};
