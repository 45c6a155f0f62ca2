// The ads source over the ad-mediation service: initialises it, creates and places the
// banner, loads, shows and reloads interstitials and rewarded videos, retries failed loads
// with a doubling delay, pauses the game while a full-screen ad is up, and turns the
// service's rewarded events into exactly one RewardedVideoResult per request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ads/AppLovinMaxSettings.h"
#include "contracts/IAdMediationSource.h"
#include "platform/sdk/AdMediationClient.h"
#include "platform/sdk/GameAnalyticsAds.h"
#include "platform/ui/RectTransform.h"

class AppLovinMaxBehaviour : public IAdMediationSource {
public:
    static constexpr int32_t INTERSTITIAL_RETRY_ATTEMPTS_MAX = 5;
    static constexpr int32_t REWARDED_RETRY_ATTEMPTS_MAX = 5;
    // The settings resource read when the scene set none.
    static constexpr const char* SettingsResource = "ScriptableObjects/AppLovinSettings";
    // The placement the banner is shown under after every closed full-screen ad.
    static constexpr const char* BannerPlacement = "Banner";

    // Scene data: the settings, or none to load them from SettingsResource at creation.
    std::optional<AppLovinMaxSettings> appLovinSettings;

    bool bannerShown = false;
    int32_t interstitialRetryAttempts = 0;
    int32_t rewardedRetryAttempts = 0;
    // The pending rewarded request, from its show until its one result.
    RewardedVideoCallback rewardedCallback;

    const AppLovinMaxSettings& GetAppLovinMaxSettings() const;
    static AdViewPosition ConvertLocation(BannerLocation location);

    void PrepareBanner(BannerLocation location) override;
    void ShowBanner(const std::string& placement) override;
    void HideBanner() override;
    void DestroyBanner() override;
    Rect GetCurrentRect() override;
    void PrepareInterstitialAd() override;
    void ShowInterstitialAd(const std::string& placement) override;
    void PrepareRewardedVideo() override;
    void ShowRewardedVideo(const std::string& placement, RewardedVideoCallback callback) override;
    bool InterstitialReady() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    IAdMediationClient& Client() const { return *IAdMediationClient::Instance; }
    const std::string& BannerId() const { return GetAppLovinMaxSettings().bannerId; }
    const std::string& InterstitialId() const { return GetAppLovinMaxSettings().interstitialId; }
    const std::string& RewardedId() const { return GetAppLovinMaxSettings().rewardedId; }

    Routine PrepareInterstitialAdDelayed(float delay);
    Routine PrepareRewardedVideoDelayed(float delay);
    // One step of the doubling retry: counts the failure and schedules 2^N seconds for the
    // first four in a row.
    void RetryInterstitialLoad();
    void RetryRewardedLoad();
    void Resume();
    // Hands `result` to the pending request, once, and forgets it.
    void Answer(RewardedVideoResult result);
    void Report(GAAdAction action, GAAdType type, const AdInfo& info);

    void SubscribeBanner(AdMediationEvents& events);
    void SubscribeInterstitial(AdMediationEvents& events);
    void SubscribeRewarded(AdMediationEvents& events);

    std::vector<Subscription> subscriptions_;
};

// Keeps an interface panel inside the screen area the banner leaves free.
class AdsSizeAdapter : public Component {
public:
    // The rectangle whose anchors follow the free area; its own object's when unset.
    Ref<RectTransform> target;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine ApplyNextFrame();
    void ApplyAndSubscribe();
    void Apply(const Rect& rect);

    Subscription rectChanged_;
};
