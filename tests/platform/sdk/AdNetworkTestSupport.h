// A headless engine with the desktop ad network on a 540 x 960 screen, and a record of
// every ad event the game hears: what, for which ad unit, in which frame and at what real
// time, and on which thread.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/Core.h"
#include "platform/sdk/DesktopAdNetwork.h"
#include "platform/ui/UI.h"

struct HeardEvent {
    std::string what;  // "rewarded loaded", "interstitial hidden", ...
    std::string adUnit;
    // The creative of a fill, the error code of a failure, "coins x1" of a reward.
    std::string detail;
    std::string placement;
    long frame = 0;
    double realtime = 0.0;
    std::thread::id thread;
};

class AdEventLog {
public:
    explicit AdEventLog(Engine& engine) : engine_(engine) {
        AdMediationEvents& ev = engine.GetSystem<AdMediationEvents>();
        Listen(ev.OnSdkInitializedEvent, "sdk initialised");
        Listen(ev.OnBannerAdLoadedEvent, "banner loaded");
        Listen(ev.OnBannerAdLoadFailedEvent, "banner load failed");
        Listen(ev.OnBannerAdClickedEvent, "banner clicked");
        Listen(ev.OnInterstitialLoadedEvent, "interstitial loaded");
        Listen(ev.OnInterstitialLoadFailedEvent, "interstitial load failed");
        Listen(ev.OnInterstitialDisplayedEvent, "interstitial displayed");
        Listen(ev.OnInterstitialAdFailedToDisplayEvent, "interstitial display failed");
        Listen(ev.OnInterstitialClickedEvent, "interstitial clicked");
        Listen(ev.OnInterstitialHiddenEvent, "interstitial hidden");
        Listen(ev.OnRewardedAdLoadedEvent, "rewarded loaded");
        Listen(ev.OnRewardedAdLoadFailedEvent, "rewarded load failed");
        Listen(ev.OnRewardedAdDisplayedEvent, "rewarded displayed");
        Listen(ev.OnRewardedAdFailedToDisplayEvent, "rewarded display failed");
        Listen(ev.OnRewardedAdClickedEvent, "rewarded clicked");
        Listen(ev.OnRewardedAdHiddenEvent, "rewarded hidden");
        Listen(ev.OnRewardedAdReceivedRewardEvent, "rewarded reward");
    }

    const std::vector<HeardEvent>& all() const { return heard_; }
    void Clear() { heard_.clear(); }
    // Just the names, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const HeardEvent& e : heard_) out.push_back(e.what);
        return out;
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const HeardEvent& e : heard_) n += e.what == what;
        return n;
    }
    const HeardEvent* Find(const std::string& what) const {
        for (const HeardEvent& e : heard_)
            if (e.what == what) return &e;
        return nullptr;
    }

private:
    void Add(const char* what, const std::string& unit, std::string detail, std::string placement = {}) {
        heard_.push_back({what, unit, std::move(detail), std::move(placement), engine_.clock().frameCount,
                          engine_.clock().realtimeSinceStartup, std::this_thread::get_id()});
    }
    void Listen(Event<const SdkConfiguration&>& e, const char* what) {
        subs_.push_back(e.Subscribe([this, what](const SdkConfiguration&) { Add(what, "", ""); }));
    }
    void Listen(Event<const std::string&, const AdInfo&>& e, const char* what) {
        subs_.push_back(e.Subscribe([this, what](const std::string& unit, const AdInfo& info) {
            Add(what, unit, info.creativeIdentifier, info.placement);
        }));
    }
    void Listen(Event<const std::string&, const AdErrorInfo&>& e, const char* what) {
        subs_.push_back(e.Subscribe([this, what](const std::string& unit, const AdErrorInfo& error) {
            Add(what, unit, ToString(error.code));
        }));
    }
    void Listen(Event<const std::string&, const AdErrorInfo&, const AdInfo&>& e, const char* what) {
        subs_.push_back(
            e.Subscribe([this, what](const std::string& unit, const AdErrorInfo& error, const AdInfo& info) {
                Add(what, unit, ToString(error.code), info.placement);
            }));
    }
    void Listen(Event<const std::string&, const AdReward&, const AdInfo&>& e, const char* what) {
        subs_.push_back(
            e.Subscribe([this, what](const std::string& unit, const AdReward& reward, const AdInfo& info) {
                Add(what, unit, reward.label + " x" + std::to_string(reward.amount), info.placement);
            }));
    }

    Engine& engine_;
    std::vector<HeardEvent> heard_;
    std::vector<Subscription> subs_;
};

class AdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        net = &engine.GetSystem<DesktopAdNetwork>();
        net->SetSeed(7);
        AdNetworkSettings s;
        s.fillPercent = 100.0;
        net->SetSettings(s);
    }
    void TearDown() override { Screen::Reset(); }

    void Frame() { engine.Tick(1.f / 60.f); }
    void Run(double seconds) { engine.RunFor(seconds); }
    double Now() const { return Time::realtimeSinceStartup(); }
    // Frames until `done` holds; false after `limit` seconds of real time.
    template <typename Pred>
    bool RunUntil(Pred done, double limit = 30.0) {
        const double end = Now() + limit;
        while (Now() < end) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    AdNetworkSettings With(void (*change)(AdNetworkSettings&)) const {
        AdNetworkSettings s = net->settings();
        change(s);
        return s;
    }
    // Loads a rewarded video (or an interstitial) and runs until it is ready.
    void LoadReady(bool rewarded, const std::string& unit) {
        rewarded ? net->LoadRewardedAd(unit) : net->LoadInterstitial(unit);
        ASSERT_TRUE(RunUntil([&] {
            return rewarded ? net->IsRewardedAdReady(unit) : net->IsInterstitialReady(unit);
        })) << unit
            << " never loaded";
    }

    Engine engine;
    DesktopAdNetwork* net = nullptr;
    AdEventLog heard{engine};
};
