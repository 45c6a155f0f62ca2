/*
 * Counts watched ads in the save and sends a few milestones, plus a one-time return event,
 * straight to the AppsFlyer client. The first component claims Instance in Awake; a later one
 * marks itself a duplicate, and that flag keeps its remaining callbacks from subscribing, sending
 * or releasing Instance. While enabled, the ad events lead to AdWatched, which reads the stored
 * count, sends if it is due and writes the new count back.
 */
#include "analytics/AppsFlyerEvents.h"

#include <cstdint>

#include "contracts/AmplitudeManager.h"
#include "platform/sdk/AdMediationEvents.h"
#include "platform/sdk/AppsFlyerClient.h"
#include "platform/storage/Settings.h"

namespace {

const char* CounterKey(AppsFlyerEvents::AdType adType) {
    return adType == AppsFlyerEvents::AdType::Interstitial ? AppsFlyerEvents::InterstitialWatchedKey
                                                           : AppsFlyerEvents::RewardWatchedKey;
}

}  // namespace

void AppsFlyerEvents::Awake() {
    if (Instance && !Instance.Is(this)) {
        duplicate_ = true;
        Destroy(this);
        return;
    }
    Instance = this;
    // Only a root object is marked to outlive scene loads; a child shares the fate of its parent.
    if (!transform().parent()) DontDestroyOnLoad(&gameObject());
}

void AppsFlyerEvents::OnDestroy() {
    if (!duplicate_) Instance.Release(this);
}

void AppsFlyerEvents::OnEnable() {
    if (duplicate_) return;
    AdMediationEvents& events = AdMediationEvents::Current();
    // Old subscriptions go first, so that no ad is counted twice after the component is enabled
    // again.
    subscriptions_.clear();
    subscriptions_.push_back(events.OnInterstitialHiddenEvent.Subscribe(
        [this](const std::string&, const AdInfo&) { AdWatched(AdType::Interstitial); }));
    // Only a granted reward counts: a video closed early is no watched one.
    subscriptions_.push_back(events.OnRewardedAdReceivedRewardEvent.Subscribe(
        [this](const std::string&, const AdReward&, const AdInfo&) { AdWatched(AdType::Rewarded); }));
}

void AppsFlyerEvents::OnDisable() {
    subscriptions_.clear();
}

void AppsFlyerEvents::Start() {
    if (duplicate_) return;
    // Any start from day 2 on qualifies, so a player who first comes back on day 5 still sends the
    // event. The stored 1 stops it from going out again.
    if (AmplitudeManager::Instance->DaysSinceInstall() < 2 || PlayerPrefs::GetInt(Day2ReturnKey, 0) == 1)
        return;
    AppsFlyer::Current().SendEvent(ReturnEvent, {});
    SaveDay2Returned();
}

void AppsFlyerEvents::AdWatched(AdType adType) {
    const int32_t watched = PlayerPrefs::GetInt(CounterKey(adType), 0);
    // `watched` is the count before this ad, so 0, 4 and 9 stand for the first, fifth and tenth. A
    // fifth rewarded video reads 4 and sends "int_viewedx5".
    if (watched == 0 || watched == 4 || watched == 9) {
        const char* prefix = adType == AdType::Interstitial ? InterstitialPrefix : RewardedPrefix;
        AppsFlyer::Current().SendEvent(prefix + std::to_string(watched + 1), {});
    }
    // The count grows past the milestones; a save already at the top stays there.
    if (watched < INT32_MAX) SaveAdWatched(adType, watched + 1);
}

void AppsFlyerEvents::SaveAdWatched(AdType adType, int32_t value) {
    PlayerPrefs::SetInt(CounterKey(adType), value);
    PlayerPrefs::Save();
}

void AppsFlyerEvents::SaveDay2Returned() {
    PlayerPrefs::SetInt(Day2ReturnKey, 1);
    PlayerPrefs::Save();
}
