// The ad-mediation source as the rest of the game reads it: an ads source that also
// tells the game controller whether an interstitial is loaded.
#pragma once

#include "contracts/IAdsSource.h"

class AppLovinMaxBehaviour : public IAdsSource {
public:
    virtual bool InterstitialReady() = 0;
};
