// Events the ad-mediation client raises on the main thread. The game's pause
// controller resumes play on the closing and failure ones.
#pragma once

#include <string>

#include "platform/core/Event.h"

struct AdInfo {
    std::string adUnitIdentifier;
    std::string placement;
    std::string creativeIdentifier;
    std::string networkName;
    double revenue = 0.0;
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

struct AdMediationEvents {
    static inline Event<const std::string&, const AdInfo&> OnInterstitialHiddenEvent;
    static inline Event<const std::string&, const AdErrorInfo&> OnInterstitialLoadFailedEvent;
    static inline Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnInterstitialAdFailedToDisplayEvent;
    static inline Event<const std::string&, const AdInfo&> OnRewardedAdHiddenEvent;
    static inline Event<const std::string&, const AdInfo&> OnRewardedAdReceivedRewardEvent;
};
