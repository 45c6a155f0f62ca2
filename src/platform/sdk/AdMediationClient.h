// The ad-mediation client as the game's ad source calls it: initialisation, the banner,
// and loading and showing interstitials and rewarded videos. Its events are raised on the
// running engine's AdMediationEvents, on the main thread: an implementation whose
// network answers on a worker hands them over through the engine's main-thread queue.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Services.h"
#include "platform/sdk/AdMediationEvents.h"
#include "platform/ui/Rect.h"

enum class AdViewPosition {
    TopCenter,
    BottomCenter,
    Centered,
};

class IAdMediationClient {
public:
    // The running engine's client: the registered one, else a client that never
    // initialises and has nothing to show.
    static inline ServiceRef<IAdMediationClient> Instance;

    virtual ~IAdMediationClient() = default;

    // Set-up.
    virtual bool IsInitialized() const = 0;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    // Raises OnSdkInitializedEvent later.
    virtual void InitializeSdk() = 0;

    // The banner of an ad unit: created hidden.
    virtual void CreateBanner(const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) = 0;
    virtual void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
    // The banner's rectangle in screen pixels, origin at the lower-left corner, as the
    // screen's safe area is given.
    virtual Rect GetBannerLayout(const std::string& adUnitId) const = 0;
    // The adaptive banner's height in screen pixels for a width in pixels (-1: the full
    // screen width).
    virtual float GetAdaptiveBannerHeight(float width) const = 0;

    // Full-screen ads. A load is answered by a loaded or load-failed event; a show by
    // displayed or display-failed, then (rewarded) reward received, then hidden.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;
};

template <>
struct NullService<IAdMediationClient> {
    static std::unique_ptr<IAdMediationClient> Make();
};
