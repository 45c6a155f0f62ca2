// Events the ad-mediation client raises on the main thread. The game's pause
// controller resumes play on the closing and failure ones. They belong to the running
// engine, so a handler of one engine (a test, a restarted game) never hears another's.
#pragma once

#include <string>

#include "platform/core/Engine.h"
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

class AdMediationEvents final : public EngineSystem {
public:
    // The running engine's events (made on first use).
    static AdMediationEvents& Current() { return Engine::Current()->GetSystem<AdMediationEvents>(); }

    Event<const std::string&, const AdInfo&> OnInterstitialHiddenEvent;
    Event<const std::string&, const AdErrorInfo&> OnInterstitialLoadFailedEvent;
    Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnInterstitialAdFailedToDisplayEvent;
    Event<const std::string&, const AdInfo&> OnRewardedAdHiddenEvent;
    Event<const std::string&, const AdInfo&> OnRewardedAdReceivedRewardEvent;
};
