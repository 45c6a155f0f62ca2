// Milestones sent straight to AppsFlyer (not through the hub): the return two or more days
// after the first start, and the first, fifth and tenth closed interstitial and granted
// rewarded video. It hears the ad-mediation service's events itself and keeps its counters
// in the save.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Core.h"

class AppsFlyerEvents : public Component {
public:
    enum class AdType : int32_t { Interstitial = 0, Rewarded = 1 };

    static constexpr const char* Day2ReturnKey = "Day2Return";
    static constexpr const char* InterstitialWatchedKey = "InterstitialWatchedTimes";
    static constexpr const char* RewardWatchedKey = "RewardWatchedTimes";
    // Interstitial milestones go out under the rewarded prefix and the other way round, as
    // the milestones were set up on the service.
    static constexpr const char* InterstitialPrefix = "rv_viewedx";
    static constexpr const char* RewardedPrefix = "int_viewedx";
    static constexpr const char* ReturnEvent = "returning_day_2";

    // The first listener keeps the run; later ones remove themselves.
    static inline ServiceRef<AppsFlyerEvents> Instance;

    // Stores `value` under the counter of `adType` and flushes the save.
    void SaveAdWatched(AdType adType, int32_t value);
    // Stores 1 under "Day2Return" and flushes the save.
    void SaveDay2Returned();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void AdWatched(AdType adType);

    std::vector<Subscription> subscriptions_;
    bool duplicate_ = false;
};
