// Events the ad-mediation client raises on the main thread, with what the service tells
// about the ad. The game's pause controller resumes play on the closing and failure ones.
// They belong to the running engine, so a handler of one engine (a test, a restarted
// game) never hears another's.
#pragma once

#include <cstdint>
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

// The service's error codes, by the names it gives them.
enum class AdErrorCode : int32_t {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
};

// "NoFill", ...; "Unknown(<n>)" for a code outside the list.
std::string ToString(AdErrorCode code);

struct AdErrorInfo {
    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;
};

struct AdReward {
    std::string label;
    int32_t amount = 0;
};

// What the service says once it has initialised.
struct SdkConfiguration {
    bool isSuccessfullyInitialized = true;
    std::string countryCode;
};

class AdMediationEvents final : public EngineSystem {
public:
    // The running engine's events (made on first use).
    static AdMediationEvents& Current() { return Engine::Current()->GetSystem<AdMediationEvents>(); }

    Event<const SdkConfiguration&> OnSdkInitializedEvent;

    Event<const std::string&, const AdInfo&> OnBannerAdLoadedEvent;
    Event<const std::string&, const AdErrorInfo&> OnBannerAdLoadFailedEvent;
    Event<const std::string&, const AdInfo&> OnBannerAdExpandedEvent;
    Event<const std::string&, const AdInfo&> OnBannerAdCollapsedEvent;
    Event<const std::string&, const AdInfo&> OnBannerAdClickedEvent;

    Event<const std::string&, const AdInfo&> OnInterstitialLoadedEvent;
    Event<const std::string&, const AdErrorInfo&> OnInterstitialLoadFailedEvent;
    Event<const std::string&, const AdInfo&> OnInterstitialDisplayedEvent;
    Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnInterstitialAdFailedToDisplayEvent;
    Event<const std::string&, const AdInfo&> OnInterstitialClickedEvent;
    Event<const std::string&, const AdInfo&> OnInterstitialHiddenEvent;

    Event<const std::string&, const AdInfo&> OnRewardedAdLoadedEvent;
    Event<const std::string&, const AdErrorInfo&> OnRewardedAdLoadFailedEvent;
    Event<const std::string&, const AdInfo&> OnRewardedAdDisplayedEvent;
    Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnRewardedAdFailedToDisplayEvent;
    Event<const std::string&, const AdInfo&> OnRewardedAdClickedEvent;
    Event<const std::string&, const AdInfo&> OnRewardedAdHiddenEvent;
    Event<const std::string&, const AdReward&, const AdInfo&> OnRewardedAdReceivedRewardEvent;
};
