// The ad-mediation source as the game controller reads it directly: whether an
// interstitial is loaded. The source itself derives from this.
#pragma once

#include "platform/core/Core.h"

class AppLovinMaxBehaviour : public Component {
public:
    virtual bool InterstitialReady() = 0;
};
