/*
 * Connects the game's ad requests to the mediation client and turns the client's events back into
 * game state. Awake loads the settings and starts the service, and OnEnable subscribes to the
 * events. From then on each full-screen ad runs in a cycle: load, show with the game paused,
 * report the outcome, resume and load the next. Failed loads are retried with growing delays.
 * Banner changes raise OnRectChanged with the screen part left free, which AdsSizeAdapter turns
 * into anchors for a panel.
 */
#include "ads/AppLovinMaxBehaviour.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ads/AdsManager.h"
#include "contracts/MarloID.h"
#include "core/PauseGame.h"
#include "platform/ui/Screen.h"

namespace {

// "placement: P, creative idenfitier: C", as the service's log lines have always read.
std::string Where(const AdInfo& info) {
    return "placement: " + info.placement + ", creative idenfitier: " + info.creativeIdentifier;
}

std::string Failure(const AdErrorInfo& error) {
    return "message: " + error.message + ", error code: " + ToString(error.code);
}

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Settings nobody set: every ad kind off.
const AppLovinMaxSettings kNoSettings;

}  // namespace

const AppLovinMaxSettings& AppLovinMaxBehaviour::GetAppLovinMaxSettings() const {
    return appLovinSettings ? *appLovinSettings : kNoSettings;
}

// A value other than Top or Bottom falls through the switch and gives a centred banner.
AdViewPosition AppLovinMaxBehaviour::ConvertLocation(BannerLocation location) {
    switch (location) {
        case BannerLocation::Top:
            return AdViewPosition::TopCenter;
        case BannerLocation::Bottom:
            return AdViewPosition::BottomCenter;
    }
    return AdViewPosition::Centered;
}

// ---------------------------------------------------------------- creation and events

void AppLovinMaxBehaviour::Awake() {
    // The settings come first: a source made after the service started still needs its
    // ad units.
    if (!appLovinSettings) {
        // Loaded into a local first, so a failed load leaves appLovinSettings unset and
        // GetAppLovinMaxSettings falls back to kNoSettings.
        AppLovinMaxSettings loaded;
        std::string error;
        if (AppLovinMaxSettings::Load(SettingsResource, loaded, error)) {
            appLovinSettings = std::move(loaded);
        } else {
            // Without settings every ad kind stays off; the game runs on without ads.
            Debug::LogError("AppLovinMaxBehaviour: " + error);
        }
    }
    IAdMediationClient& client = Client();
    // A running service is not configured or started a second time.
    if (client.IsInitialized()) return;
    const AppLovinMaxSettings& settings = GetAppLovinMaxSettings();
    // The key, test devices and user id are handed over before InitializeSdk, because the service
    // starts up with them.
    client.SetSdkKey(settings.SdkKey());
    client.SetTestDeviceAdvertisingIdentifiers(settings.testDeviceAdvertisingIds);
    client.SetUserId(MarloID::Value());
    client.InitializeSdk();
}

void AppLovinMaxBehaviour::OnEnable() {
    // Until the next ShowBanner, GetCurrentRect then reports the whole safe area.
    bannerShown = false;
    AdMediationEvents& events = AdMediationEvents::Current();
    // Dropping old subscriptions first keeps one handler per event; doubled handlers would report
    // every ad twice to analytics.
    subscriptions_.clear();
    SubscribeBanner(events);
    SubscribeInterstitial(events);
    SubscribeRewarded(events);
    // Passes the service's readiness on to OnInitialized, on which AdsManager prepares all three
    // ad kinds.
    subscriptions_.push_back(
        events.OnSdkInitializedEvent.Subscribe([this](const SdkConfiguration&) { OnInitialized.Raise(); }));
}

void AppLovinMaxBehaviour::OnDisable() {
    subscriptions_.clear();
}

// These handlers only log. The banner's state and the free screen area change in ShowBanner,
// HideBanner and DestroyBanner, not through events.
void AppLovinMaxBehaviour::SubscribeBanner(AdMediationEvents& e) {
    auto& s = subscriptions_;
    s.push_back(e.OnBannerAdLoadedEvent.Subscribe([](const std::string&, const AdInfo& info) {
        Debug::Log("Banner Loaded Successfully, " + Where(info));
    }));
    s.push_back(e.OnBannerAdLoadFailedEvent.Subscribe([](const std::string&, const AdErrorInfo& error) {
        Debug::Log("Banner Failed To Load, " + Failure(error));
    }));
    s.push_back(e.OnBannerAdExpandedEvent.Subscribe(
        [](const std::string&, const AdInfo& info) { Debug::Log("Banner Expanded, " + Where(info)); }));
    s.push_back(e.OnBannerAdCollapsedEvent.Subscribe(
        [](const std::string&, const AdInfo& info) { Debug::Log("Banner Collapsed, " + Where(info)); }));
    s.push_back(e.OnBannerAdClickedEvent.Subscribe(
        [](const std::string&, const AdInfo& info) { Debug::Log("Banner Clicked, " + Where(info)); }));
}

void AppLovinMaxBehaviour::SubscribeInterstitial(AdMediationEvents& e) {
    auto& s = subscriptions_;
    s.push_back(e.OnInterstitialLoadedEvent.Subscribe([this](const std::string&, const AdInfo& info) {
        Debug::Log("Interstitial Ad Loaded Successfully, " + Where(info));
        // A successful load ends the series of retries, so the next failure starts again from the
        // shortest delay.
        interstitialRetryAttempts = 0;
        OnInterstitialAdReady.Raise();
    }));
    s.push_back(
        e.OnInterstitialLoadFailedEvent.Subscribe([this](const std::string&, const AdErrorInfo& error) {
            Debug::Log("Interstitial Ad Failed To Load, " + Failure(error));
            RetryInterstitialLoad();
            Resume();
        }));
    s.push_back(e.OnInterstitialDisplayedEvent.Subscribe([this](const std::string&, const AdInfo& info) {
        Debug::Log("Interstitial Ad Displayed Successfully, " + Where(info));
        // The next ad starts loading while this one is still on screen, which gives it that time
        // to arrive.
        PrepareInterstitialAd();
    }));
    s.push_back(e.OnInterstitialAdFailedToDisplayEvent.Subscribe(
        [this](const std::string&, const AdErrorInfo& error, const AdInfo& info) {
            Report(GAAdAction::FailedShow, GAAdType::Interstitial, info);
            Debug::Log("Interstitial Ad Failed To Display, " + Failure(error) + ", " + Where(info));
            Resume();
        }));
    s.push_back(e.OnInterstitialClickedEvent.Subscribe([this](const std::string&, const AdInfo& info) {
        Report(GAAdAction::Clicked, GAAdType::Interstitial, info);
        Debug::Log("Interstitial Ad Clicked, " + Where(info));
    }));
    s.push_back(e.OnInterstitialHiddenEvent.Subscribe([this](const std::string&, const AdInfo& info) {
        // A show is counted when the ad closes, not when it appears; an ad that could not be
        // displayed is reported as FailedShow instead.
        Report(GAAdAction::Show, GAAdType::Interstitial, info);
        Debug::Log("Interstitial Ad Hidden, " + Where(info));
        // The game resumes through the pause controller's own subscription to this event.
        ShowBanner(BannerPlacement);
        PrepareInterstitialAd();
    }));
}

// Follows the interstitial cycle, but also owes the asker a result. A display failure answers
// Failed, a reward answers Completed, and closing without a reward answers Cancelled. Answer
// forgets the callback once used, so the first of these events decides.
void AppLovinMaxBehaviour::SubscribeRewarded(AdMediationEvents& e) {
    auto& s = subscriptions_;
    s.push_back(e.OnRewardedAdLoadedEvent.Subscribe([this](const std::string&, const AdInfo& info) {
        Debug::Log("Rewarded Video Loaded Successfully, " + Where(info));
        rewardedRetryAttempts = 0;
        OnRewardedVideoReady.Raise();
    }));
    s.push_back(e.OnRewardedAdLoadFailedEvent.Subscribe([this](const std::string&, const AdErrorInfo& error) {
        Debug::Log("Rewarded Video Failed To Load, " + Failure(error));
        Resume();
        RetryRewardedLoad();
    }));
    s.push_back(e.OnRewardedAdDisplayedEvent.Subscribe([this](const std::string&, const AdInfo& info) {
        Debug::Log("Rewarded Video Displayed Successfully, " + Where(info));
        PrepareRewardedVideo();
    }));
    s.push_back(e.OnRewardedAdFailedToDisplayEvent.Subscribe(
        [this](const std::string&, const AdErrorInfo& error, const AdInfo& info) {
            Resume();
            Report(GAAdAction::FailedShow, GAAdType::RewardedVideo, info);
            Debug::Log("Rewarded Video Failed To Display, " + Failure(error) + ", " + Where(info));
            Answer(RewardedVideoResult::Failed);
        }));
    s.push_back(e.OnRewardedAdClickedEvent.Subscribe([](const std::string&, const AdInfo& info) {
        Debug::Log("Rewarded Video Clicked, " + Where(info));
    }));
    s.push_back(e.OnRewardedAdHiddenEvent.Subscribe([this](const std::string&, const AdInfo& info) {
        Resume();
        Report(GAAdAction::Show, GAAdType::RewardedVideo, info);
        Debug::Log("Rewarded Video Hidden, " + Where(info));
        // After a reward the request is already answered: a closed video adds nothing.
        Answer(RewardedVideoResult::Cancelled);
        ShowBanner(BannerPlacement);
        PrepareRewardedVideo();
    }));
    s.push_back(e.OnRewardedAdReceivedRewardEvent.Subscribe(
        [this](const std::string&, const AdReward& reward, const AdInfo& info) {
            Report(GAAdAction::RewardReceived, GAAdType::RewardedVideo, info);
            Debug::Log("Rewarded Video Reward Received, " + Where(info) + ", reward: " + reward.label +
                       " - " + std::to_string(reward.amount));
            // Answered here rather than on closing, because the hidden event alone does not tell
            // whether the reward was earned.
            Answer(RewardedVideoResult::Completed);
            PrepareRewardedVideo();
            ShowBanner(BannerPlacement);
            Resume();
        }));
}

// ---------------------------------------------------------------- banner

void AppLovinMaxBehaviour::PrepareBanner(BannerLocation location) {
    // An empty ad unit id means this ad kind is off, and the client is then left untouched.
    if (BannerId().empty()) return;
    Client().CreateBanner(BannerId(), ConvertLocation(location));
    Client().SetBannerBackgroundColor(BannerId(), Color::White());
}

void AppLovinMaxBehaviour::ShowBanner(const std::string& placement) {
    if (BannerId().empty()) return;
    IAdMediationClient& client = Client();
    client.SetBannerPlacement(BannerId(), placement);
    client.SetBannerExtraParameter(BannerId(), "adaptive_banner", "true");
    client.ShowBanner(BannerId());
    // Set before the rectangle is computed, since GetCurrentRect takes the banner off only while
    // this flag is true.
    bannerShown = true;
    OnRectChanged.Raise(GetCurrentRect());
}

void AppLovinMaxBehaviour::HideBanner() {
    if (BannerId().empty()) return;
    Client().HideBanner(BannerId());
    // Cleared before the event is raised, so listeners get the full safe area back.
    bannerShown = false;
    OnRectChanged.Raise(GetCurrentRect());
}

void AppLovinMaxBehaviour::DestroyBanner() {
    if (BannerId().empty()) return;
    Client().DestroyBanner(BannerId());
    bannerShown = false;
}

// Returns the part of the screen free for the interface, as fractions from 0 to 1. Example: on a
// 1080 x 1920 screen that is all safe area, a banner 150 high at the top lowers yMax to 1770, so
// the result runs from (0, 0) to (1, 0.92).
Rect AppLovinMaxBehaviour::GetCurrentRect() {
    Rect safe = Screen::safeArea;
    float yMin = safe.yMin();
    float yMax = safe.yMax();
    if (bannerShown) {
        const Rect banner = Client().GetBannerLayout(BannerId());
        // The layout only decides which edge the banner is at; the strip cut off is the adaptive
        // height, matching the adaptive_banner setting made in ShowBanner.
        const float height = Client().GetAdaptiveBannerHeight(-1.f);
        // The banner lies at the edge it is nearer to; a tie counts as the top.
        if (std::fabs(safe.yMin() - banner.yMin()) < std::fabs(safe.yMax() - banner.yMax()))
            yMin += height;
        else
            yMax -= height;
    }
    // At least 1, so a screen size reported as zero cannot cause a division by zero.
    const float w = static_cast<float>(std::max(Screen::width, 1));
    const float h = static_cast<float>(std::max(Screen::height, 1));
    return Rect::MinMaxRect(safe.xMin() / w, yMin / h, safe.xMax() / w, yMax / h);
}

// ---------------------------------------------------------------- full-screen ads

void AppLovinMaxBehaviour::PrepareInterstitialAd() {
    if (!InterstitialId().empty()) Client().LoadInterstitial(InterstitialId());
}

// If no ad is ready, this chance is skipped and a load is requested for a later one.
void AppLovinMaxBehaviour::ShowInterstitialAd(const std::string& placement) {
    if (InterstitialId().empty()) return;
    if (!Client().IsInterstitialReady(InterstitialId())) {
        PrepareInterstitialAd();
        return;
    }
    // Reached only with an ad ready, so a missing ad does not stop the game.
    PauseGame::ins->Pause(true);
    interstitialRetryAttempts = 0;
    Client().ShowInterstitial(InterstitialId(), placement);
}

void AppLovinMaxBehaviour::PrepareRewardedVideo() {
    if (!RewardedId().empty()) Client().LoadRewardedAd(RewardedId());
}

// Without an ad unit or a loaded video the callback gets Failed at once, before this method
// returns. Otherwise it is kept until an ad event settles the outcome through Answer. An empty
// callback is accepted.
void AppLovinMaxBehaviour::ShowRewardedVideo(const std::string& placement, RewardedVideoCallback callback) {
    if (RewardedId().empty()) {
        if (callback) callback(RewardedVideoResult::Failed);
        return;
    }
    if (!Client().IsRewardedAdReady(RewardedId())) {
        PrepareRewardedVideo();
        if (callback) callback(RewardedVideoResult::Failed);
        return;
    }
    PauseGame::ins->Pause(true);
    // Stored before the ad is shown, so an event raised during ShowRewardedAd already finds it.
    rewardedCallback = std::move(callback);
    rewardedRetryAttempts = 0;
    Client().ShowRewardedAd(RewardedId(), placement);
}

// Only asks; unlike ShowInterstitialAd it does not request a load when none is ready.
bool AppLovinMaxBehaviour::InterstitialReady() {
    if (InterstitialId().empty()) return false;
    return Client().IsInterstitialReady(InterstitialId());
}

// ---------------------------------------------------------------- retries and helpers

void AppLovinMaxBehaviour::RetryInterstitialLoad() {
    // Counted before the delay is worked out, so the first failure waits 2 seconds, the second 4
    // and the third 8. When the count reaches the limit no further retry is scheduled, but showing
    // an ad can still request a load.
    ++interstitialRetryAttempts;
    if (interstitialRetryAttempts >= INTERSTITIAL_RETRY_ATTEMPTS_MAX) return;
    StartRoutine(PrepareInterstitialAdDelayed(std::pow(2.f, static_cast<float>(interstitialRetryAttempts))));
}

void AppLovinMaxBehaviour::RetryRewardedLoad() {
    // Counted apart from interstitials, so failures of one kind do not use up the other's retries.
    ++rewardedRetryAttempts;
    if (rewardedRetryAttempts >= REWARDED_RETRY_ATTEMPTS_MAX) return;
    StartRoutine(PrepareRewardedVideoDelayed(std::pow(2.f, static_cast<float>(rewardedRetryAttempts))));
}

// On the game clock: a retry scheduled while the game is paused waits until it runs again.
Routine AppLovinMaxBehaviour::PrepareInterstitialAdDelayed(float delay) {
    co_await WaitForSeconds(delay);
    PrepareInterstitialAd();
}

Routine AppLovinMaxBehaviour::PrepareRewardedVideoDelayed(float delay) {
    co_await WaitForSeconds(delay);
    PrepareRewardedVideo();
}

void AppLovinMaxBehaviour::Resume() {
    PauseGame::ins->Pause(false);
}

void AppLovinMaxBehaviour::Answer(RewardedVideoResult result) {
    // With nobody waiting, the result is dropped; this is what makes a second answer harmless.
    if (!rewardedCallback) return;
    // Forgotten before it runs: the asker may ask for the next video from inside.
    RewardedVideoCallback callback = std::move(rewardedCallback);
    // Cleared explicitly, because a moved-from object is not guaranteed to be empty and the check
    // above relies on it.
    rewardedCallback = nullptr;
    callback(result);
}

// The network name is lowercased so that spellings differing only in case reach analytics as one
// network.
void AppLovinMaxBehaviour::Report(GAAdAction action, GAAdType type, const AdInfo& info) {
    GameAnalyticsAds::Current().NewAdEvent(action, type, Lower(info.networkName), info.placement);
}

// ---------------------------------------------------------------- AdsSizeAdapter

void AdsSizeAdapter::Awake() {
    // A target assigned beforehand is kept; otherwise the adapter resizes its own object.
    if (!target) target = gameObject().GetComponent<RectTransform>();
}

void AdsSizeAdapter::OnEnable() {
    // The facade sets Instance in its own Awake, which may come after this call, so the adapter
    // then tries again one frame later.
    if (!IAdsFacade::Instance) {
        StartRoutine(ApplyNextFrame());
        return;
    }
    ApplyAndSubscribe();
}

void AdsSizeAdapter::OnDisable() {
    // Changes made while disabled are not lost: enabling again reads the current rectangle afresh.
    rectChanged_.Reset();
}

Routine AdsSizeAdapter::ApplyNextFrame() {
    co_await NextFrame();
    ApplyAndSubscribe();
}

void AdsSizeAdapter::ApplyAndSubscribe() {
    IAdsSource* source = IAdsFacade::Instance->Source();
    if (!source) {
        Debug::Log("AdsSizeAdapter on " + gameObject().name +
                   ": no ads source; the panel keeps the whole screen");
        return;
    }
    // The event reports only later changes, so the present rectangle is applied first; a banner
    // already showing would otherwise cover the panel.
    Apply(source->GetCurrentRect());
    rectChanged_ = source->OnRectChanged.Subscribe([this](Rect rect) { Apply(rect); });
}

// Anchors are fractions of the parent, so the screen fractions fit directly when the parent spans
// the whole screen. With a yMax of 0.92 the panel's top anchor leaves the upper 8 percent to the
// banner.
void AdsSizeAdapter::Apply(const Rect& rect) {
    if (!target) return;
    target->SetAnchorMin(rect.min());
    target->SetAnchorMax(rect.max());
}
