// The ad-mediation source as the game controller reads it: an ads source that also tells
// whether an interstitial is loaded.
#pragma once

#include "contracts/IAdsSource.h"

class IAdMediationSource : public IAdsSource {
public:
    virtual bool InterstitialReady() = 0;
};
