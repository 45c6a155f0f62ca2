/*
 * Plays the part of an ad mediation SDK on the desktop, with house ads and simulated answers
 * instead of a network. A load or the SDK start goes through Request: a worker decides the
 * verdict, Deliver files it on the main thread, and the answer waits in the inbox until its due
 * time. Shows, clicks and rewards enter the same inbox through Queue, with no worker. BeginFrame
 * waits for due verdicts, then Update advances the running ad and raises due answers in order of
 * time and number, so handlers run from Update and not inside the call that caused them. An engine
 * must be current when the object is built, as requests and events reach through it.
 */
#include "platform/sdk/DesktopAdNetwork.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/core/Log.h"
#include "platform/render/GLRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

namespace {

// Real time is a sum of frame steps: an answer due "now" must not slip a frame over a rounding.
constexpr double kDueSlack = 1e-9;
// How long a frame waits for a due answer still on a worker before it gives up on the
// exact frame. The verdict takes microseconds; only a pool stuck on long jobs gets here.
constexpr auto kLongestWait = std::chrono::seconds(2);

std::uint64_t Mix(std::uint64_t x) {
    // splitmix64's finaliser: neighbouring request numbers give unrelated draws.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A draw in [0, 1) of the stream of `seed`, at `index`.
double Draw(std::uint32_t seed, std::uint64_t index) {
    // The shift keeps the top 53 bits, as many as a double holds exactly, and the factor 2^-53
    // brings them below 1. The seed is mixed before the index goes in: with a plain XOR, seed 1 at
    // index 2 and seed 2 at index 1 would both give 3 and share a draw.
    return static_cast<double>(Mix(Mix(seed) ^ index) >> 11) * 0x1.0p-53;
}

void Log(const std::string& what) {
    Debug::Log("ad network: " + what);
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

// Tells a frame waiting for a due answer that the worker has handed it to the queue.
struct DesktopAdNetwork::Courier {
    // Guards the posted flag of the tickets of this network; one condition variable serves them
    // all, so a waiter checks its own ticket on each wake.
    std::mutex mutex;
    std::condition_variable posted;
};

// One per worker request, shared by the inbox answer and the job. The answer drops its share once
// the verdict is in or the wait was given up, while the job can still write to its own.
struct DesktopAdNetwork::Ticket {
    bool posted = false;  // under Courier::mutex
};

DesktopAdNetwork::DesktopAdNetwork() : engine_(Engine::Current()), courier_(std::make_shared<Courier>()) {}

DesktopAdNetwork::~DesktopAdNetwork() {
    // The registry outlives the systems: an engine's services go last.
    if (engine_) engine_->services().Unregister<IAdMediationClient>(this);
}

// ---------------------------------------------------------------- settings

bool DesktopAdNetwork::LoadSettings(const std::string& folder) {
    // Reads into a fresh object, so a file that fails halfway leaves nothing of itself in the
    // settings. A missing file is no failure: the call returns true and the log says that there
    // was none.
    const std::string path = (std::filesystem::path(folder) / AdNetworkSettings::FileName).string();
    AdNetworkSettings read;
    std::string error;
    bool missing = false;
    if (!ReadAdNetworkSettings(path, read, error, missing)) {
        settings_ = AdNetworkSettings{};
        Debug::LogError("ad network: " + error + "; the network runs on its defaults (" +
                        settings_.Describe() + ")");
        return false;
    }
    settings_ = read;
    Log(missing ? "no " + path + "; " + settings_.Describe() : settings_.Describe() + " from " + path);
    return true;
}

// Takes effect from the next request or show on. A request already made keeps the latency and fill
// it was made with, and a running ad keeps its end time.
void DesktopAdNetwork::SetSettings(const AdNetworkSettings& settings) {
    settings_ = settings;
}

// Requests copy the mode when they are made, so loads already on the way are still answered by the
// old one.
void DesktopAdNetwork::SetOverride(AdsOverride mode) {
    override_ = mode;
    if (mode != AdsOverride::None)
        Log(std::string("--ads ") + ToString(mode) + " overrides the fill of ads.json");
}

// ---------------------------------------------------------------- set-up

void DesktopAdNetwork::SetSdkKey(const std::string& sdkKey) {
    // The key is a secret of the game's account: the log shows only enough to tell two apart.
    if (sdkKey.size() >= 12)
        Log("SDK key set (ending in " + sdkKey.substr(sdkKey.size() - 4) + ")");
    else
        Log(sdkKey.empty() ? "SDK key cleared" : "SDK key set");
}

// Only the count goes to the log; the identifiers are neither kept nor used.
void DesktopAdNetwork::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers) {
    Log(std::to_string(identifiers.size()) + " test device identifier(s) set");
}

void DesktopAdNetwork::SetUserId(const std::string& userId) {
    Log(userId.empty() ? "user id cleared" : "user id set");
}

// With ads off no answer is ever queued, so the initialised event does not come and a game waiting
// for it goes on waiting.
void DesktopAdNetwork::InitializeSdk() {
    if (override_ == AdsOverride::Off) {
        Log("ads are off (--ads off): the SDK does not initialise");
        return;
    }
    if (initialized_ || initializing_) {
        Log("InitializeSdk again: the SDK is already " +
            std::string(initialized_ ? "initialised" : "initialising"));
        return;
    }
    Log("initialising the SDK");
    // Request gives 0 when the workers refuse the job. The flag then stays false, so a later call
    // can try again instead of being told that a start is under way.
    initializing_ = Request(Kind::SdkInitialized, Format::Banner, "", settings_.initLatency) != 0;
}

// ---------------------------------------------------------------- the inbox

double DesktopAdNetwork::Now() const {
    // Seconds of real time since start-up, the scale of the due and end times here; 0 without an
    // engine.
    return engine_ ? engine_->clock().realtimeSinceStartup : 0.0;
}

AdMediationEvents& DesktopAdNetwork::events() const {
    return engine_->GetSystem<AdMediationEvents>();
}

// The text goes into creative identifiers as well as the log, so a change here changes what
// handlers receive.
const char* DesktopAdNetwork::Name(Format format) {
    switch (format) {
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded";
        case Format::Banner:
            return "banner";
    }
    return "ad";
}

// Gives the number of the new answer, or 0 if the engine takes no more jobs. For a load, `kind` is
// provisional: Deliver turns it into Loaded or LoadFailed once the verdict is known.
std::uint64_t DesktopAdNetwork::Request(Kind kind, Format format, const std::string& adUnitId,
                                        double latency) {
    Answer answer;
    answer.kind = kind;
    answer.due = Now() + latency;
    answer.number = ++requests_;
    answer.format = format;
    answer.adUnitId = adUnitId;
    answer.arrived = false;
    answer.ticket = std::make_shared<Ticket>();
    const std::uint64_t number = answer.number;

    // Everything the worker needs goes in by value; it touches nothing of the network.
    const std::uint32_t seed = seed_;
    const AdsOverride mode = override_;
    const double fill = settings_.fillPercent;
    // Loads draw from a count of their own, so a click or a show in between changes no outcome.
    const std::uint64_t draw = kind == Kind::SdkInitialized ? 0 : ++loads_;
    // The posted call locks this before it touches the network, so a verdict that comes after the
    // network is gone is dropped. The courier and the ticket are shared pointers for the same
    // reason: the job may outlive their other owner.
    std::weak_ptr<int> alive = alive_;
    MainThreadQueue& queue = engine_->mainThread();
    auto job = [this, alive, &queue, courier = courier_, ticket = answer.ticket, seed, mode, fill, kind,
                format, adUnitId, number, draw]() mutable {
        Verdict v;
        if (kind == Kind::SdkInitialized) {
            v.filled = true;
        } else {
            Decide(v, seed, mode, fill, format, adUnitId, draw);
        }
        // Posting comes before the ticket is marked. A frame woken by the ticket counts on the
        // verdict being in the main-thread queue already, ready for this frame's drain.
        queue.Post([this, alive = std::move(alive), number, v = std::move(v)]() mutable {
            if (alive.lock()) Deliver(number, std::move(v));
        });
        {
            // The flag changes under the mutex the waiter holds while it checks; otherwise the
            // notification could fall between its check and its sleep and be lost.
            std::lock_guard<std::mutex> lock(courier->mutex);
            ticket->posted = true;
        }
        courier->posted.notify_all();
    };
    if (!engine_->workers().Run(std::move(job))) {
        Debug::LogWarning(std::string("ad network: a request of ") +
                          (adUnitId.empty() ? "the SDK" : Quoted(adUnitId)) +
                          " is dropped: the engine is shutting down");
        return 0;
    }
    // Goes into the inbox only after the job was accepted. An answer without a job would never
    // arrive, and Update stops at a front answer that has not arrived, so it would hold up those
    // behind it.
    Insert(std::move(answer));
    return number;
}

// Runs on a worker and works from its arguments alone. With no override, the same seed, fill and
// order of loads give the same outcomes, whichever worker runs first.
void DesktopAdNetwork::Decide(Verdict& v, std::uint32_t seed, AdsOverride mode, double fill, Format format,
                              const std::string& adUnitId, std::uint64_t draw) {
    v.info.adUnitIdentifier = adUnitId;
    v.info.networkName = NetworkName;
    switch (mode) {
        case AdsOverride::None:
            // Each load owns two draws, an even index for the fill and the next odd one for the
            // revenue: load 3 uses 6 and 7. As a draw stays below 1, a fill of 0 never fills and
            // 100 always does; at 50, a draw of 0.42 gives 42 and fills.
            v.filled = Draw(seed, draw * 2) * 100.0 < fill;
            break;
        case AdsOverride::Fill:
            v.filled = true;
            break;
        case AdsOverride::Off:
        case AdsOverride::Fail:
            v.filled = false;
            break;
    }
    if (v.filled) {
        v.info.creativeIdentifier = std::string("house-") + Name(format) + "-" + std::to_string(draw);
        // What an impression of each kind earns, in dollars, roughly as phones see it.
        const double base = format == Format::Rewarded       ? 0.012
                            : format == Format::Interstitial ? 0.006
                                                             : 0.0004;
        // The factor runs from 0.5 to just under 1.5, so a rewarded ad earns from 0.006 to just
        // under 0.018.
        v.info.revenue = base * (0.5 + Draw(seed, draw * 2 + 1));
    } else {
        v.error.code = AdErrorCode::NoFill;
        v.error.message = mode == AdsOverride::Off    ? "ads are off (--ads off)"
                          : mode == AdsOverride::Fail ? "every load fails (--ads fail)"
                                                      : "no ad to show at the fill rate";
    }
}

// Completes the waiting answer but raises nothing: an early verdict still waits for its due time
// in Update. A number no longer in the inbox is ignored.
void DesktopAdNetwork::Deliver(std::uint64_t number, Verdict verdict) {
    for (Answer& a : inbox_) {
        if (a.number != number) continue;
        if (a.kind != Kind::SdkInitialized) a.kind = verdict.filled ? Kind::Loaded : Kind::LoadFailed;
        a.info = std::move(verdict.info);
        a.error = std::move(verdict.error);
        a.arrived = true;
        // Without a ticket BeginFrame has nothing to wait for.
        a.ticket.reset();
        return;
    }
}

// For events that need no verdict. They are due at once but still go through the inbox, so the
// game's handler does not run inside its own Show call, and events queued in the same frame keep
// the order they were queued in.
void DesktopAdNetwork::Queue(Kind kind, Format format, const AdInfo& info, const AdErrorInfo& error) {
    Answer answer;
    answer.due = Now();
    answer.number = ++requests_;
    answer.kind = kind;
    answer.format = format;
    answer.adUnitId = info.adUnitIdentifier;
    answer.info = info;
    answer.error = error;
    Insert(std::move(answer));
}

// With answers due at 1.0, 2.0 and 2.0, a new one due at 2.0 goes last and one due at 1.5 goes
// second. BeginFrame and Update rely on this order to stop at the first answer that is not due.
void DesktopAdNetwork::Insert(Answer answer) {
    // Numbers only grow, so going after every answer due no later keeps the (due, number) order.
    auto at = std::upper_bound(inbox_.begin(), inbox_.end(), answer.due,
                               [](double due, const Answer& a) { return due < a.due; });
    inbox_.insert(at, std::move(answer));
}

// Blocks the main thread until the job has posted, at most kLongestWait; a job that has posted
// already costs no wait. False means that the time ran out, not that the answer is lost.
bool DesktopAdNetwork::WaitFor(Ticket& ticket) {
    std::unique_lock<std::mutex> lock(courier_->mutex);
    if (courier_->posted.wait_for(lock, kLongestWait, [&] { return ticket.posted; })) return true;
    // Released before the log call, so a worker about to mark its ticket is not held up by it.
    lock.unlock();
    Debug::LogWarning("ad network: a due answer is still on a busy worker; it is raised when it arrives");
    return false;
}

void DesktopAdNetwork::BeginFrame() {
    if (inbox_.empty()) return;
    // Before the frame drains its queue: whatever falls due in this frame is in the queue
    // by then, whichever way the workers ran.
    const double now = Now() + kDueSlack;
    for (Answer& a : inbox_) {
        // The inbox is sorted by due time, so the first later answer ends the scan.
        if (a.due > now) break;
        // Given up once, never waited for again: a stuck pool must not cost every frame the wait.
        if (!a.arrived && a.ticket && !WaitFor(*a.ticket)) a.ticket.reset();
    }
}

void DesktopAdNetwork::Update(float /*dt*/) {
    const double now = Now();
    // Comes before the inbox loop so that a reward, or the closing of an ad nobody watches, is
    // raised in the frame in which the countdown ends.
    if (showing_) Advance(now);
    for (auto& [id, banner] : banners_)
        if (HouseBannerView* v = banner.view.get()) v->Place(BannerRect(banner.position));
    // An answer raised here may make more (a handler loading the next ad, showing one);
    // those due now are raised in this loop too, after the ones before them.
    while (!inbox_.empty()) {
        Answer& front = inbox_.front();
        // A due answer whose verdict has not arrived also holds back those behind it; skipping it
        // would raise events out of order.
        if (front.due > now + kDueSlack || !front.arrived) break;
        // Moved out and erased before it is raised: a handler may insert into the inbox, and a
        // reference to its front would not survive that.
        Answer answer = std::move(front);
        inbox_.erase(inbox_.begin());
        Raise(answer);
    }
}

void DesktopAdNetwork::Raise(Answer& answer) {
    switch (answer.kind) {
        case Kind::SdkInitialized: {
            // Both flags change before the event, so a handler that starts a load at once gets no
            // early-load warning.
            initializing_ = false;
            initialized_ = true;
            Log("SDK initialised");
            SdkConfiguration config;
            config.isSuccessfullyInitialized = true;
            config.countryCode = "US";
            events().OnSdkInitializedEvent.Raise(config);
            return;
        }
        case Kind::Loaded:
        case Kind::LoadFailed:
            RaiseLoad(answer);
            return;
        default:
            RaiseShow(answer);
            return;
    }
}

// Brings the network's own state up to date first and raises the event last, so that a handler can
// load or show from inside it.
void DesktopAdNetwork::RaiseLoad(Answer& answer) {
    const std::string& unit = answer.adUnitId;
    const bool filled = answer.kind == Kind::Loaded;
    AdMediationEvents& ev = events();
    const std::string outcome =
        filled ? "filled (creative " + answer.info.creativeIdentifier + ")"
               : "not filled (" + ToString(answer.error.code) + ": " + answer.error.message + ")";
    if (answer.format == Format::Banner) {
        auto it = banners_.find(unit);
        // The load number tells a banner from an earlier one with the same id. If load 4 belonged
        // to a destroyed banner and its successor asked with load 5, answer 4 finds the id but not
        // its number and is dropped.
        if (it == banners_.end() || it->second.load != answer.number) {
            Log("banner " + Quoted(unit) + " was destroyed before its load was answered");
            return;
        }
        Banner& banner = it->second;
        banner.loaded = filled;
        if (HouseBannerView* v = banner.view.get()) v->SetFilled(filled);
        Log("banner " + Quoted(unit) + " " + outcome);
        if (filled) {
            // The placement is read now and not at the request, so one set while the load was
            // under way is reported.
            AdInfo info = answer.info;
            info.placement = banner.placement;
            ev.OnBannerAdLoadedEvent.Raise(unit, info);
        } else {
            ev.OnBannerAdLoadFailedEvent.Raise(unit, answer.error);
        }
        return;
    }
    const int f = static_cast<int>(answer.format);
    // Must go before the event: a handler that retries a failed load would otherwise be turned
    // away as already loading.
    loading_[f].erase(unit);
    Log(std::string(Name(answer.format)) + " " + Quoted(unit) + " " + outcome);
    // Replaces an ad that was ready but not shown; there is one ready ad per format and unit.
    if (filled) ready_[f][unit] = answer.info;
    if (answer.format == Format::Interstitial) {
        if (filled)
            ev.OnInterstitialLoadedEvent.Raise(unit, answer.info);
        else
            ev.OnInterstitialLoadFailedEvent.Raise(unit, answer.error);
    } else if (filled) {
        ev.OnRewardedAdLoadedEvent.Raise(unit, answer.info);
    } else {
        ev.OnRewardedAdLoadFailedEvent.Raise(unit, answer.error);
    }
}

// Covers what follows a show or a tap. Only Clicked has a case for banners; the other events
// choose between rewarded and interstitial alone.
void DesktopAdNetwork::RaiseShow(const Answer& answer) {
    AdMediationEvents& ev = events();
    const std::string& unit = answer.adUnitId;
    const AdInfo& info = answer.info;
    const bool rewarded = answer.format == Format::Rewarded;
    switch (answer.kind) {
        case Kind::Displayed:
            rewarded ? ev.OnRewardedAdDisplayedEvent.Raise(unit, info)
                     : ev.OnInterstitialDisplayedEvent.Raise(unit, info);
            return;
        case Kind::DisplayFailed:
            rewarded ? ev.OnRewardedAdFailedToDisplayEvent.Raise(unit, answer.error, info)
                     : ev.OnInterstitialAdFailedToDisplayEvent.Raise(unit, answer.error, info);
            return;
        case Kind::Clicked:
            if (answer.format == Format::Banner)
                ev.OnBannerAdClickedEvent.Raise(unit, info);
            else
                rewarded ? ev.OnRewardedAdClickedEvent.Raise(unit, info)
                         : ev.OnInterstitialClickedEvent.Raise(unit, info);
            return;
        case Kind::Reward:
            ev.OnRewardedAdReceivedRewardEvent.Raise(unit, AdReward{RewardLabel, RewardAmount}, info);
            return;
        case Kind::Hidden:
            rewarded ? ev.OnRewardedAdHiddenEvent.Raise(unit, info)
                     : ev.OnInterstitialHiddenEvent.Raise(unit, info);
            return;
        // Raise sends these kinds elsewhere; naming them keeps the switch complete without a
        // default.
        case Kind::SdkInitialized:
        case Kind::Loaded:
        case Kind::LoadFailed:
            return;
    }
}

// ---------------------------------------------------------------- full-screen ads

void DesktopAdNetwork::Load(Format format, const std::string& adUnitId) {
    // At most one load per format and unit is under way, and a second call joins the first by
    // being ignored. A ready ad does not prevent a new load.
    const int f = static_cast<int>(format);
    if (loading_[f].count(adUnitId)) {
        Log(std::string(Name(format)) + " " + Quoted(adUnitId) +
            " is loading already; its answer is on the way");
        return;
    }
    // Warns once and then loads all the same. With ads off it stays quiet, since the SDK never
    // initialises in that mode.
    if (!initialized_ && !warnedEarlyLoad_ && override_ != AdsOverride::Off) {
        warnedEarlyLoad_ = true;
        Debug::LogWarning(
            "ad network: a load before the SDK has initialised (a phone's SDK would refuse it)");
    }
    Log("loading " + std::string(Name(format)) + " " + Quoted(adUnitId));
    // The unit is marked only if the request was accepted; marking a dropped one would block later
    // loads, as no answer would come to clear it.
    if (const std::uint64_t number = Request(Kind::Loaded, format, adUnitId, settings_.loadLatency))
        loading_[f][adUnitId] = number;
}

// True from the moment a filled load is raised until Show takes the ad.
bool DesktopAdNetwork::IsReady(Format format, const std::string& adUnitId) const {
    return ready_[static_cast<int>(format)].count(adUnitId) > 0;
}

void DesktopAdNetwork::LoadInterstitial(const std::string& adUnitId) {
    Load(Format::Interstitial, adUnitId);
}
bool DesktopAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    return IsReady(Format::Interstitial, adUnitId);
}
void DesktopAdNetwork::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
    Show(Format::Interstitial, adUnitId, placement);
}
void DesktopAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
    Load(Format::Rewarded, adUnitId);
}
bool DesktopAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    return IsReady(Format::Rewarded, adUnitId);
}
void DesktopAdNetwork::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    Show(Format::Rewarded, adUnitId, placement);
}

// The caller of Show gets no result; the failure reaches the game as an event from Update.
void DesktopAdNetwork::FailDisplay(Format format, AdInfo info, AdErrorCode code, const std::string& why) {
    Log(std::string(Name(format)) + " " + Quoted(info.adUnitIdentifier) + " at " + Quoted(info.placement) +
        " fails to display (" + ToString(code) + ": " + why + ")");
    Queue(Kind::DisplayFailed, format, info, AdErrorInfo{code, why});
}

// The order of the checks decides what happens to a loaded ad: a refusal because another ad is
// showing leaves it ready, while failDisplay comes after the ad has been taken and uses it up.
void DesktopAdNetwork::Show(Format format, const std::string& adUnitId, const std::string& placement) {
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.placement = placement;
    info.networkName = NetworkName;
    if (showing_)
        return FailDisplay(format, info, AdErrorCode::FullscreenAdAlreadyShowing,
                           std::string("a ") + Name(showing_->format) + " ad is showing");
    auto& ready = ready_[static_cast<int>(format)];
    auto it = ready.find(adUnitId);
    if (it == ready.end())
        return FailDisplay(format, info, AdErrorCode::FullscreenAdNotReady, "no ad is loaded");
    // The ad is used up by the show, whether it displays or not: the game loads the next one.
    info = std::move(it->second);
    ready.erase(it);
    // Set again because the move above replaced the whole info, the placement included.
    info.placement = placement;
    if (settings_.failDisplay)
        return FailDisplay(format, info, AdErrorCode::AdDisplayFailed, "failDisplay is set in ads.json");

    const bool rewarded = format == Format::Rewarded;
    const double seconds = rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    Showing s;
    s.format = format;
    s.info = info;
    s.endsAt = Now() + seconds;
    // Decided once per show, so an ad does not change halfway between waiting for a tap and
    // closing itself.
    s.watched = Watched();
    showing_ = std::move(s);
    Log("showing " + std::string(Name(format)) + " " + Quoted(adUnitId) + " at " + Quoted(placement) +
        " (creative " + info.creativeIdentifier + ", " +
        std::to_string(static_cast<int>(std::lround(seconds))) + " s" +
        (showing_->watched ? "" : ", closes itself") + ")");
    // Whole seconds, rounded up: 4.2 starts at 5, while 5.0 starts at 5 and not 6.
    View().Open(rewarded ? HouseAdFormat::Rewarded : HouseAdFormat::Interstitial,
                static_cast<int>(std::ceil(seconds - kDueSlack)));
    Queue(Kind::Displayed, format, info);
}

// Needs a running ad; Update checks for one. When the countdown ends, a watched ad stays open
// until its close button is tapped, and an unwatched one closes here.
void DesktopAdNetwork::Advance(double now) {
    Showing& s = *showing_;
    if (!s.countdownOver && now + kDueSlack >= s.endsAt) {
        // Makes the end a one-time step, so the reward is queued once however long the ad stays
        // open afterwards.
        s.countdownOver = true;
        if (s.format == Format::Rewarded) {
            Log("rewarded " + Quoted(s.info.adUnitIdentifier) + " watched to the end: reward " + RewardLabel +
                " x" + std::to_string(RewardAmount));
            Queue(Kind::Reward, s.format, s.info);
        }
        // EndShow empties showing_, which `s` refers to, so nothing may follow it here. The reward
        // was queued first and is therefore raised before Hidden.
        if (!s.watched) return EndShow();
    }
    if (HouseAdView* v = view_.get()) {
        // With the end at 10.0 and the time at 7.3, 2.7 seconds are left and 3 is shown. The slack
        // keeps a remainder a hair over 3 from showing 4.
        v->SetSecondsLeft(s.countdownOver ? 0 : static_cast<int>(std::ceil(s.endsAt - now - kDueSlack)));
        v->FitScreen();
    }
}

// Reached from the close button and from Advance; without a running ad it does nothing. Closing
// before the countdown is over queues Hidden alone, as only Advance queues the reward.
void DesktopAdNetwork::EndShow() {
    if (!showing_) return;
    Showing s = std::move(*showing_);
    showing_.reset();
    if (HouseAdView* v = view_.get()) v->Close();
    Log(std::string(Name(s.format)) + " " + Quoted(s.info.adUnitIdentifier) + " closed" +
        (s.format == Format::Rewarded && !s.countdownOver ? " before its end, without the reward" : ""));
    Queue(Kind::Hidden, s.format, s.info);
}

// Whether somebody can see and tap the ad. A value set in watched_ wins; otherwise a ready
// renderer decides, so a run without a window does not wait for a tap that cannot come.
bool DesktopAdNetwork::Watched() const {
    if (watched_) return *watched_;
    const auto* renderer = engine_->FindSystem<GLRenderer>();
    return renderer && renderer->ready();
}

// Creates the view at the first show and reuses it as long as it exists. If it has gone, a new one
// is made and both subscriptions are replaced along with it.
HouseAdView& DesktopAdNetwork::View() {
    if (HouseAdView* v = view_.get()) return *v;
    HouseAdView* v = HouseAdView::Create();
    view_ = v;
    closeTapped_ = v->closeTapped.Subscribe([this] { EndShow(); });
    actionTapped_ = v->actionTapped.Subscribe([this] {
        // A tap that comes after the ad has ended has no ad to report.
        if (!showing_) return;
        Log(std::string(Name(showing_->format)) + " " + Quoted(showing_->info.adUnitIdentifier) +
            " clicked (a phone would open the store page)");
        Queue(Kind::Clicked, showing_->format, showing_->info);
    });
    return *v;
}

// ---------------------------------------------------------------- the banner

float DesktopAdNetwork::GetAdaptiveBannerHeight(float width) const {
    // Written as a negation so that NaN, which fails every comparison, also falls back to the
    // screen width, just as zero, negative and infinite widths do.
    if (!(width > 0.f) || !std::isfinite(width)) width = static_cast<float>(Screen::width);
    // A width of 360 gives 56.25, rounded to 56; 300 gives 47, raised to 50; 1080 gives 169, cut
    // to 150.
    return std::clamp(std::round(width / 6.4f), 50.f, 150.f);
}

// Measured inside the safe area with y growing upwards. With y 20, height 700 and a banner 56
// high, the bottom is at 20, the top position at 664 and the centre at 342. Update calls this each
// frame, so banners follow a change of the safe area.
Rect DesktopAdNetwork::BannerRect(AdViewPosition position) const {
    const Rect& safe = Screen::safeArea;
    const float h = std::min(GetAdaptiveBannerHeight(safe.width), safe.height);
    float y = safe.y;
    if (position == AdViewPosition::TopCenter) y = safe.yMax() - h;
    if (position == AdViewPosition::Centered) y = safe.y + std::round((safe.height - h) * 0.5f);
    return {safe.x, y, safe.width, h};
}

// Null, with a warning naming the action, for an unknown id; callers then do nothing. The pointer
// is for immediate use, since destroying the banner ends it.
DesktopAdNetwork::Banner* DesktopAdNetwork::FindBanner(const std::string& adUnitId, const char* action) {
    auto it = banners_.find(adUnitId);
    if (it != banners_.end()) return &it->second;
    Debug::LogWarning("ad network: " + std::string(action) + " of banner " + Quoted(adUnitId) +
                      ", which was never created; ignored");
    return nullptr;
}

void DesktopAdNetwork::CreateBanner(const std::string& adUnitId, AdViewPosition position) {
    if (banners_.count(adUnitId)) {
        Log("banner " + Quoted(adUnitId) + " is created again: the old one goes");
        // Removes the old view and entry, so an answer still on its way to the old banner no
        // longer matches.
        DestroyBanner(adUnitId);
    }
    Banner& banner = banners_[adUnitId];
    banner.position = position;
    HouseBannerView* v = HouseBannerView::Create(adUnitId);
    banner.view = v;
    v->Place(BannerRect(position));
    // Captures the id and looks the banner up at the tap: the placement is then the current one,
    // and a banner destroyed in the meantime reports no click.
    v->tapped.AddListener([this, adUnitId] {
        auto it = banners_.find(adUnitId);
        if (it == banners_.end()) return;
        AdInfo info;
        info.adUnitIdentifier = adUnitId;
        info.placement = it->second.placement;
        info.networkName = NetworkName;
        Log("banner " + Quoted(adUnitId) + " clicked");
        Queue(Kind::Clicked, Format::Banner, info);
    });
    const char* where = position == AdViewPosition::TopCenter      ? "top"
                        : position == AdViewPosition::BottomCenter ? "bottom"
                                                                   : "centre";
    Log("creating banner " + Quoted(adUnitId) + " at the " + where + ", " +
        std::to_string(static_cast<int>(BannerRect(position).height)) + " px high");
    // Creating a banner also loads it. The number can be stored after the request because the
    // answer is raised from Update later; it is what RaiseLoad compares.
    banner.load = Request(Kind::Loaded, Format::Banner, adUnitId, settings_.loadLatency);
}

void DesktopAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) {
    if (Banner* b = FindBanner(adUnitId, "the background colour"))
        if (HouseBannerView* v = b->view.get()) v->SetBackground(color);
}

void DesktopAdNetwork::SetBannerPlacement(const std::string& adUnitId, const std::string& placement) {
    if (Banner* b = FindBanner(adUnitId, "the placement")) {
        // Reported by load and click events raised from now on.
        b->placement = placement;
        Log("banner " + Quoted(adUnitId) + " placement " + Quoted(placement));
    }
}

void DesktopAdNetwork::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                               const std::string& value) {
    if (Banner* b = FindBanner(adUnitId, "an extra parameter")) {
        // Kept per banner for bannerExtraParameter to read back; setting a key again replaces its
        // value.
        b->extras[key] = value;
        Log("banner " + Quoted(adUnitId) + " extra parameter " + Quoted(key) + " = " + Quoted(value));
    }
}

void DesktopAdNetwork::ShowBanner(const std::string& adUnitId) {
    if (Banner* b = FindBanner(adUnitId, "ShowBanner")) {
        // Showing is separate from loading: a banner may be shown before its load is answered, and
        // RaiseLoad then tells the view whether it is filled.
        b->shown = true;
        if (HouseBannerView* v = b->view.get()) v->SetShown(true);
        Log("showing banner " + Quoted(adUnitId) + " at " + Quoted(b->placement));
    }
}

void DesktopAdNetwork::HideBanner(const std::string& adUnitId) {
    if (Banner* b = FindBanner(adUnitId, "HideBanner")) {
        b->shown = false;
        if (HouseBannerView* v = b->view.get()) v->SetShown(false);
        Log("hiding banner " + Quoted(adUnitId));
    }
}

void DesktopAdNetwork::DestroyBanner(const std::string& adUnitId) {
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        // Called only for its warning.
        FindBanner(adUnitId, "DestroyBanner");
        return;
    }
    if (HouseBannerView* v = it->second.view.get()) {
        // Out of sight and out of the taps at once; the objects go at the end of the frame.
        v->SetShown(false);
        Destroy(&v->gameObject());
    }
    // A load still under way is not cancelled; RaiseLoad finds no entry for it and raises no
    // event.
    banners_.erase(it);
    Log("banner " + Quoted(adUnitId) + " destroyed");
}

// Computed from the position, so it holds for a hidden or unfilled banner too; an unknown id gives
// an empty rectangle without a warning.
Rect DesktopAdNetwork::GetBannerLayout(const std::string& adUnitId) const {
    auto it = banners_.find(adUnitId);
    return it == banners_.end() ? Rect{} : BannerRect(it->second.position);
}

// Null for an unknown id, and also when the view object is gone while the entry remains.
HouseBannerView* DesktopAdNetwork::bannerView(const std::string& adUnitId) const {
    auto it = banners_.find(adUnitId);
    return it == banners_.end() ? nullptr : it->second.view.get();
}

std::string DesktopAdNetwork::bannerPlacement(const std::string& adUnitId) const {
    auto it = banners_.find(adUnitId);
    return it == banners_.end() ? std::string() : it->second.placement;
}

// An unknown banner, an unset key and a value set to empty text all give the same empty result.
std::string DesktopAdNetwork::bannerExtraParameter(const std::string& adUnitId,
                                                   const std::string& key) const {
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) return {};
    auto e = it->second.extras.find(key);
    return e == it->second.extras.end() ? std::string() : e->second;
}
