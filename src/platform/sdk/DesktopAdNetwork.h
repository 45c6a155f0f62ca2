// The game's own ad network on the desktop: the ad-mediation client the game talks to
// when no phone SDK is there. It answers like a real service, with made-up but
// repeatable outcomes:
//
// - Loads (interstitial, rewarded, banner) and InitializeSdk are answered after a
//   latency of real time (Time::realtimeSinceStartup: loads complete while the game is
//   paused), filled at the fill rate of ads.json, or as --ads says.
// - The answer is worked out on one of the engine's workers and handed to the frame
//   through its main-thread queue, as a phone SDK's callbacks are. Each answer waits in
//   an inbox for its due time and is raised from this system's Update in due order, so
//   a worker finishing early or late never changes the frame an event is raised on: if
//   a due answer has not reached the queue when its frame begins, the frame waits for it.
// - The outcome of request n is drawn from a random stream of the seed and n (not of
//   the order the workers finish in), so a headless run with the same seed replays
//   exactly.
// - A full-screen ad shows the house ad (HouseAdView) over the game. Displayed comes at
//   once; a rewarded video grants its reward ("coins", 1) when its countdown ends, before
//   Hidden; Hidden comes when the player closes the ad. A rewarded video can be closed
//   before the end, without its reward; an interstitial's close control appears when
//   its countdown ends. A tap on the call to action raises Clicked. An ad nobody
//   watches (no renderer, or the autoplay bot) closes itself when its countdown ends.
// - The banner is a strip of the adaptive height at the top or bottom of the safe area,
//   across its width (see GetAdaptiveBannerHeight), hidden until ShowBanner.
//
// It belongs to the engine that made it (engine.GetSystem<DesktopAdNetwork>(), while
// that engine runs); the app registers it as IAdMediationClient::Instance.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/sdk/AdMediationClient.h"
#include "platform/sdk/AdNetworkSettings.h"
#include "platform/sdk/HouseAdView.h"

class DesktopAdNetwork final : public EngineSystem, public IAdMediationClient {
public:
    // What a rewarded video grants.
    static constexpr const char* RewardLabel = "coins";
    static constexpr int32_t RewardAmount = 1;
    static constexpr const char* NetworkName = "House";

    DesktopAdNetwork();
    ~DesktopAdNetwork() override;

    // ads.json of `folder`: a missing file means the defaults; a malformed one the defaults
    // too, with one error line naming the file and the member. False for a malformed file.
    bool LoadSettings(const std::string& folder);
    void SetSettings(const AdNetworkSettings& settings);
    const AdNetworkSettings& settings() const { return settings_; }
    // The --ads flag; applies to the requests made from now on.
    void SetOverride(AdsOverride mode);
    AdsOverride adsOverride() const { return override_; }
    // The game's seed (--seed): the outcomes of the requests are drawn from it.
    void SetSeed(std::uint32_t seed) { seed_ = seed; }
    // Whether a player watches the full-screen ads and closes them. Unset, a player
    // watches when the engine draws (it has a ready GLRenderer); an unwatched ad closes
    // itself when its countdown ends.
    void SetWatched(std::optional<bool> watched) { watched_ = watched; }

    // Set-up.
    bool IsInitialized() const override { return initialized_; }
    void SetSdkKey(const std::string& sdkKey) override;
    void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers) override;
    void SetUserId(const std::string& userId) override;
    void InitializeSdk() override;

    // The banner.
    void CreateBanner(const std::string& adUnitId, AdViewPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) override;
    void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;
    // Empty for a unit with no banner.
    Rect GetBannerLayout(const std::string& adUnitId) const override;
    // A phone's 50 dp banner on a 320 dp wide screen, scaled to the width:
    // round(width / 6.4), kept within 50 to 150 pixels. -1 (or any width not above 0)
    // takes the screen's width.
    float GetAdaptiveBannerHeight(float width) const override;

    // Full-screen ads.
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;

    // Before the systems that move and lay out the interface, so an ad opened by an
    // answer is laid out in the frame that raised it.
    int order() const override { return 400; }
    void BeginFrame() override;
    void Update(float dt) override;

    // For tests and the inspector.
    bool fullscreenShowing() const { return showing_.has_value(); }
    HouseAdView* fullscreenView() const { return view_.get(); }
    HouseBannerView* bannerView(const std::string& adUnitId) const;
    std::string bannerPlacement(const std::string& adUnitId) const;
    std::string bannerExtraParameter(const std::string& adUnitId, const std::string& key) const;
    size_t answersWaiting() const { return inbox_.size(); }

private:
    enum class Format { Interstitial, Rewarded, Banner };
    enum class Kind { SdkInitialized, Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Reward, Hidden };
    struct Courier;
    struct Ticket;
    // What the network decided for a request; made on a worker.
    struct Verdict {
        bool filled = false;
        AdInfo info;
        AdErrorInfo error;
    };
    struct Answer {
        double due = 0.0;
        std::uint64_t number = 0;
        Kind kind = Kind::Loaded;
        Format format = Format::Interstitial;
        std::string adUnitId;
        AdInfo info;
        AdErrorInfo error;
        // False while the worker's verdict is on its way.
        bool arrived = true;
        // The worker's mark of having posted its verdict; dropped once the verdict is here,
        // or once a frame gave up waiting for it.
        std::shared_ptr<Ticket> ticket;
    };
    struct Banner {
        AdViewPosition position = AdViewPosition::BottomCenter;
        std::string placement;
        std::map<std::string, std::string> extras;
        bool shown = false;
        bool loaded = false;
        // The load whose answer belongs to this banner (one of a destroyed one is dropped).
        std::uint64_t load = 0;
        Ref<HouseBannerView> view;
    };
    struct Showing {
        Format format = Format::Interstitial;
        AdInfo info;
        double endsAt = 0.0;
        bool countdownOver = false;
        bool watched = false;
    };

    double Now() const;
    AdMediationEvents& events() const;
    static const char* Name(Format format);
    // A request answered by a worker's verdict at now + latency; returns its number (0
    // when the engine is shutting down and nothing will answer it).
    std::uint64_t Request(Kind kind, Format format, const std::string& adUnitId, double latency);
    // The verdict of the load drawing at `draw` of the seed's stream: a pure function of
    // its inputs, run on a worker.
    static void Decide(Verdict& v, std::uint32_t seed, AdsOverride mode, double fillPercent, Format format,
                       const std::string& adUnitId, std::uint64_t draw);
    void Deliver(std::uint64_t number, Verdict verdict);
    // An answer the network already has (a show's events), due now.
    void Queue(Kind kind, Format format, const AdInfo& info, const AdErrorInfo& error = {});
    void Insert(Answer answer);
    // False when the worker did not hand the answer over within the longest wait.
    bool WaitFor(Ticket& ticket);
    void Raise(Answer& answer);
    void RaiseLoad(Answer& answer);
    void RaiseShow(const Answer& answer);

    void Load(Format format, const std::string& adUnitId);
    bool IsReady(Format format, const std::string& adUnitId) const;
    void Show(Format format, const std::string& adUnitId, const std::string& placement);
    void FailDisplay(Format format, AdInfo info, AdErrorCode code, const std::string& why);
    void Advance(double now);
    void EndShow();
    bool Watched() const;
    HouseAdView& View();
    Rect BannerRect(AdViewPosition position) const;
    Banner* FindBanner(const std::string& adUnitId, const char* action);

    Engine* engine_ = nullptr;
    AdNetworkSettings settings_;
    AdsOverride override_ = AdsOverride::None;
    std::uint32_t seed_ = 0;
    std::optional<bool> watched_;
    bool initialized_ = false;
    bool initializing_ = false;
    bool warnedEarlyLoad_ = false;

    std::uint64_t requests_ = 0;
    std::uint64_t loads_ = 0;
    // Sorted by due time, then by number; raised from the front.
    std::vector<Answer> inbox_;
    std::shared_ptr<Courier> courier_;
    // Lets a closure still in the queue tell that this network has gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::map<std::string, AdInfo> ready_[2];  // by Format (interstitial, rewarded), then ad unit
    std::map<std::string, std::uint64_t> loading_[2];
    std::map<std::string, Banner> banners_;
    std::optional<Showing> showing_;
    Ref<HouseAdView> view_;
    Subscription closeTapped_;
    Subscription actionTapped_;
};
