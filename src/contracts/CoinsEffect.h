// The coin shower as the screens that pay coins start it: the debrief's and the ability
// draw's coin offer play the same effect.
#pragma once

#include "platform/core/Core.h"

class ICoinsEffect : public Component {
public:
    // Resets the collected count and starts the shower.
    virtual void Play() = 0;
};
