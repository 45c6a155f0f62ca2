// The contract every ad source fulfils. The facade (AdsManager) finds the source as a
// component on its own object and drives it; game code reaches it only through the
// facade: placements for banner and interstitials, Source() for rewarded videos.
#pragma once

#include <string>

#include "contracts/AdsTypes.h"
#include "platform/core/Core.h"
#include "platform/ui/Rect.h"

class IAdsSource : public Component {
public:
    // Raised once the ad service has finished initialising; the facade prepares ads on it.
    Event<> OnInitialized;
    // Raised each time an interstitial has finished loading.
    Event<> OnInterstitialAdReady;
    // Raised each time a rewarded video has finished loading.
    Event<> OnRewardedVideoReady;
    // Raised whenever the banner is shown or hidden, with GetCurrentRect().
    Event<Rect> OnRectChanged;

    // Creates the banner at that edge; it stays hidden until ShowBanner.
    virtual void PrepareBanner(BannerLocation location) = 0;
    virtual void ShowBanner(const std::string& placement) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    // The screen area free for the game's interface in normalised coordinates (0..1 on both
    // axes): the safe area less the banner strip while the banner is shown.
    virtual Rect GetCurrentRect() = 0;

    virtual void PrepareInterstitialAd() = 0;
    // Shows a loaded interstitial; with none loaded it starts loading one instead.
    virtual void ShowInterstitialAd(const std::string& placement) = 0;

    virtual void PrepareRewardedVideo() = 0;
    // Shows a loaded rewarded video. `callback` receives exactly one result for this
    // request, possibly before this call returns (Failed at once when nothing is loaded).
    virtual void ShowRewardedVideo(const std::string& placement, RewardedVideoCallback callback) = 0;
};
