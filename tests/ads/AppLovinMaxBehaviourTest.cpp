// The ad-mediation source over a scripted network: set-up, doubling retries on the game
// clock, one result per rewarded request, pause and resume around full-screen ads, the
// free screen area beside the banner, its log lines and its GameAnalytics ad events.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ScriptedAdClient.h"
#include "ads/AdsManager.h"
#include "ads/AppLovinMaxBehaviour.h"
#include "core/PauseGame.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Screen.h"

namespace {

using Results = std::vector<RewardedVideoResult>;

// Drives the ad source against a scripted client: tests make requests, raise the service's events
// by hand, and compare the client's recorded calls with the time scale, the volume and the results
// handed back. A real PauseGame runs beside the source, because a full-screen ad must stop and
// mute the game and later give both back. Retries are timed on the game clock, so they are
// measured by ticking the engine. Tests that raise events let one frame pass after building the
// source.
class AppLovinMaxBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept in memory, so each test starts without a saved install id and leaves nothing
        // behind.
        store.OpenInMemory();
        Settings::SetCurrent(&store);
        // The source reaches the network through this pointer, so it must be set before
        // MakeSource.
        IAdMediationClient::Instance = &client;
        AudioMixer& mixer = engine.GetSystem<AudioSystem>().mixer();
        // PauseGame mutes the game through this parameter, and the Volume helper reads it back:
        // -80 is silent, 0 is normal.
        mixer.ExposeParameter("Volume", "Master");
        GameObject::Create("PauseGame")->AddComponent<PauseGame>()->audioMixer = &mixer;
        Screen::width = 540;
        Screen::height = 960;
        // The safe area is the whole screen, so the expected fractions need no inset: a strip 84
        // high takes 84 / 960 = 0.0875.
        Screen::safeArea = Rect(0.f, 0.f, 540.f, 960.f);
    }
    // The store is a member and dies with the fixture, so the global pointer to it is taken away
    // first.
    void TearDown() override { Settings::SetCurrent(nullptr); }

    // Passing nullopt leaves the source without settings of its own, and it then reads the
    // settings resource. The default units b, i and r are the names found in the recorded calls.
    AppLovinMaxBehaviour* MakeSource(std::optional<AppLovinMaxSettings> settings = Units("b", "i", "r")) {
        // The source sets the service up when the scope closes, so its settings must be assigned
        // before that.
        BuildScope scope;
        GameObject* go = GameObject::Create("Ads");
        auto* s = go->AddComponent<AppLovinMaxBehaviour>();
        s->appLovinSettings = std::move(settings);
        return s;
    }
    static AppLovinMaxSettings Units(std::string banner, std::string inter, std::string rewarded) {
        AppLovinMaxSettings s;
        s.sdkKey = "key";
        s.bannerId = std::move(banner);
        s.interstitialId = std::move(inter);
        s.rewardedId = std::move(rewarded);
        return s;
    }
    // Each call of the callback adds an entry, so a request answered twice shows up as two
    // results.
    RewardedVideoCallback Record() {
        return [this](RewardedVideoResult r) { results.push_back(r); };
    }
    bool Paused() const { return Time::timeScale() == 0.f; }
    float Volume() {
        // Stays 1234 if the parameter cannot be read, so a failed read cannot pass for silence or
        // for normal volume.
        float db = 1234.f;
        engine.GetSystem<AudioSystem>().mixer().GetFloat("Volume", db);
        return db;
    }
    // Game seconds until `call` is made once more; -1 if not within `limit`.
    double SecondsUntilAnother(const std::string& call, double limit) {
        // Only calls beyond those already recorded end the wait, so earlier loads do not matter.
        const int before = client.Count(call);
        // Measured on the game clock, so the helper must be called with the game running: at time
        // scale 0 neither the limit nor a retry would be reached.
        const double start = Time::time();
        while (Time::time() - start < limit) {
            // A step of about 0.017 s keeps the measured delay well within the 0.05 s that the
            // tests allow.
            engine.Tick(1.f / 60.f);
            if (client.Count(call) > before) return Time::time() - start;
        }
        return -1.0;
    }

    Settings store;
    Engine engine;
    ScriptedAdClient client;
    Results results;
};

// The first source starts the service from the settings resource. The second finds it already
// running and must leave the count of InitializeSdk at 1.
TEST_F(AppLovinMaxBehaviourTest, CreationSetsTheServiceUpFromTheShippedSettingsOnce) {
    AppLovinMaxBehaviour* source = MakeSource(std::nullopt);
    const AppLovinMaxSettings& settings = source->GetAppLovinMaxSettings();
    EXPECT_FALSE(settings.SdkKey().empty()) << "the settings resource is read when the scene sets none";
    EXPECT_FALSE(settings.RewardedId().empty());
    EXPECT_EQ(client.sdkKey, settings.SdkKey());
    EXPECT_EQ(client.testDevices.size(), 4u);
    // Searching backwards from position 0 can match only at the start, so this tests how the id
    // begins.
    EXPECT_EQ(client.userId.rfind("Marlo_", 0), 0u) << client.userId;
    EXPECT_EQ(client.userId, store.GetString("MarloID")) << "the install id is kept";
    EXPECT_EQ(client.Count("InitializeSdk"), 1);

    client.initialized = true;  // a second source in a run that already started the service
    MakeSource();
    EXPECT_EQ(client.Count("InitializeSdk"), 1);
}

// One service event passes through the source's OnInitialized to the facade, which then asks the
// source to prepare all three kinds of ad.
TEST_F(AppLovinMaxBehaviourTest, ServiceReadyRaisesOnInitializedAndTheFacadePreparesEverything) {
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("Ads");
        go->AddComponent<AdsManager>()->location = BannerLocation::Bottom;
        go->AddComponent<AppLovinMaxBehaviour>()->appLovinSettings = Units("b", "i", "r");
    }
    engine.Tick(1.f / 60.f);
    ScriptedAdClient::Events().OnSdkInitializedEvent.Raise(SdkConfiguration{});
    EXPECT_EQ(client.Count("CreateBanner(b,1)"), 1) << "bottom centre";
    EXPECT_EQ(client.Count("SetBannerBackgroundColor(b)"), 1);
    EXPECT_EQ(client.Count("LoadInterstitial(i)"), 1);
    EXPECT_EQ(client.Count("LoadRewardedAd(r)"), 1);
}

// Both full-screen kinds retry a failed load after 2, 4, 8 and 16 s of game time, and not
// after the fifth failure in a row; a load that succeeds starts the count again.
struct RetryCase {
    const char* kind;
    const char* load;
    // Plain function pointers, so the lambdas in the table cannot capture; they reach the events
    // through the static Events.
    void (*fail)();
    void (*succeed)();
};

class RetryTest : public AppLovinMaxBehaviourTest, public ::testing::WithParamInterface<RetryCase> {};

// No load succeeds in the first part, so the failures count as one row. Each wait ends when the
// retry is seen, and the next failure then answers that retry.
TEST_P(RetryTest, FailedLoadsRetryWithADoublingDelayAndStopAfterTheFifth) {
    const RetryCase& c = GetParam();
    MakeSource();
    engine.Tick(1.f / 60.f);
    for (double expected : {2.0, 4.0, 8.0, 16.0}) {
        c.fail();
        const double after = SecondsUntilAnother(c.load, 40.0);
        EXPECT_NEAR(after, expected, 0.05) << c.kind;
    }
    c.fail();
    // Had the delay doubled once more it would be 32 s, so 60 s of silence shows that the retry is
    // gone and not just late.
    EXPECT_EQ(SecondsUntilAnother(c.load, 60.0), -1.0) << c.kind << ": no retry after the fifth failure";

    // Without the reset the count would still stand at five failures, and the next one would bring
    // no retry at all.
    c.succeed();
    c.fail();
    EXPECT_NEAR(SecondsUntilAnother(c.load, 40.0), 2.0, 0.05) << c.kind << ": a success resets the count";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RetryTest,
    ::testing::Values(
        RetryCase{"interstitial", "LoadInterstitial(i)",
                  [] { ScriptedAdClient::Events().OnInterstitialLoadFailedEvent.Raise("i", AdErrorInfo{}); },
                  [] {
                      ScriptedAdClient::Events().OnInterstitialLoadedEvent.Raise("i",
                                                                                 ScriptedAdClient::Info());
                  }},
        RetryCase{
            "rewarded", "LoadRewardedAd(r)",
            [] { ScriptedAdClient::Events().OnRewardedAdLoadFailedEvent.Raise("r", AdErrorInfo{}); },
            [] { ScriptedAdClient::Events().OnRewardedAdLoadedEvent.Raise("r", ScriptedAdClient::Info()); }}),
    [](const auto& info) { return std::string(info.param.kind); });

// The failure starts a delay of 2 s. Ten seconds at time scale 0 must use up none of it, so the
// full 2 s are still to come when the game runs again.
TEST_F(AppLovinMaxBehaviourTest, ARetryScheduledWhileThePlayerIsPausedWaitsForTheGame) {
    MakeSource();
    engine.Tick(1.f / 60.f);
    ScriptedAdClient::Events().OnInterstitialLoadFailedEvent.Raise("i", AdErrorInfo{});
    Time::SetTimeScale(0.f);
    engine.RunFor(10.0);
    EXPECT_EQ(client.Count("LoadInterstitial(i)"), 0) << "no game time passed";
    Time::SetTimeScale(1.f);
    EXPECT_NEAR(SecondsUntilAnother("LoadInterstitial(i)", 5.0), 2.0, 0.05);
}

// A rewarded request ends in exactly one result, whatever the service says next.
struct RewardedCase {
    const char* name;
    // The test raises these in order and knows four names: displayed, reward, hidden and failed. A
    // name outside these would raise nothing.
    std::vector<const char*> events;  // after the show
    RewardedVideoResult expected;
};

class RewardedResultTest : public AppLovinMaxBehaviourTest,
                           public ::testing::WithParamInterface<RewardedCase> {};

// The game must be stopped and silent as soon as the request returns, before the network reports
// the ad as displayed; whichever way the ad ends must undo both.
TEST_P(RewardedResultTest, EachRequestEndsInOneResultAndTheGameRunsAgain) {
    const RewardedCase& c = GetParam();
    AppLovinMaxBehaviour* source = MakeSource();
    engine.Tick(1.f / 60.f);
    // Marks the unit as ready in the client without raising a loaded event; otherwise the request
    // would fail at once.
    client.loaded.insert("r");
    source->ShowRewardedVideo("DebriefClaimReward", Record());
    EXPECT_TRUE(Paused()) << "the game stops under the video";
    EXPECT_EQ(Volume(), -80.f) << "and is silent";
    EXPECT_EQ(client.Count("ShowRewardedAd(r,DebriefClaimReward)"), 1);
    AdMediationEvents& e = ScriptedAdClient::Events();
    const AdInfo info = ScriptedAdClient::Info("DebriefClaimReward");
    for (std::string ev : c.events) {
        if (ev == "displayed") e.OnRewardedAdDisplayedEvent.Raise("r", info);
        if (ev == "reward") e.OnRewardedAdReceivedRewardEvent.Raise("r", AdReward{"coins", 1}, info);
        if (ev == "hidden") e.OnRewardedAdHiddenEvent.Raise("r", info);
        if (ev == "failed") e.OnRewardedAdFailedToDisplayEvent.Raise("r", AdErrorInfo{}, info);
    }
    // Comparing the whole list also rules out a second result: in FailedThenLateHidden the failure
    // is delivered first and the hidden event must add nothing.
    EXPECT_EQ(results, Results{c.expected});
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Volume(), 0.f);
    // The callback is let go once it has been called, so a late event finds nothing to call.
    EXPECT_FALSE(source->rewardedCallback);
}

// A reward before the close gives Completed, a close without one gives Cancelled, and an ad that
// never came up gives Failed.
INSTANTIATE_TEST_SUITE_P(
    Endings, RewardedResultTest,
    ::testing::Values(
        RewardedCase{"RewardThenClose", {"displayed", "reward", "hidden"}, RewardedVideoResult::Completed},
        RewardedCase{"ClosedEarly", {"displayed", "hidden"}, RewardedVideoResult::Cancelled},
        RewardedCase{"DisplayFailed", {"failed"}, RewardedVideoResult::Failed},
        RewardedCase{"FailedThenLateHidden", {"failed", "hidden"}, RewardedVideoResult::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

// The results are checked straight after each call, with no frame between. Without a rewarded unit
// no load is started; with a unit but no ad ready, the request fails as well but loads one for the
// next time.
TEST_F(AppLovinMaxBehaviourTest, RequestsThatCannotReachTheScreenFailAtOnce) {
    AppLovinMaxBehaviour* off = MakeSource(Units("b", "i", ""));
    engine.Tick(1.f / 60.f);
    off->ShowRewardedVideo("coinOffer", Record());
    EXPECT_EQ(results, Results{RewardedVideoResult::Failed}) << "no rewarded unit";
    EXPECT_EQ(client.Count("LoadRewardedAd()"), 0) << "and no load is started";

    results.clear();
    // The client is shared with the first source, so the counts cover both; the units differ,
    // which keeps their calls apart.
    AppLovinMaxBehaviour* source = MakeSource();
    source->ShowRewardedVideo("coinOffer", Record());
    EXPECT_EQ(results, Results{RewardedVideoResult::Failed}) << "nothing loaded";
    EXPECT_EQ(client.Count("LoadRewardedAd(r)"), 1) << "a load starts for next time";
    EXPECT_FALSE(Paused());

    source->ShowInterstitialAd("BeforeDebriefInterstitial");
    EXPECT_EQ(client.Count("LoadInterstitial(i)"), 1);
    EXPECT_EQ(client.Count("ShowInterstitial(i,BeforeDebriefInterstitial)"), 0);
    EXPECT_FALSE(Paused()) << "an interstitial that is not there does not stop the game";
}

TEST_F(AppLovinMaxBehaviourTest, AClosedInterstitialBringsTheBannerBackAndLoadsTheNext) {
    AppLovinMaxBehaviour* source = MakeSource();
    engine.Tick(1.f / 60.f);
    client.loaded.insert("i");
    ASSERT_TRUE(source->InterstitialReady());
    source->ShowInterstitialAd("GUIRestart");
    EXPECT_TRUE(Paused());
    ScriptedAdClient::Events().OnInterstitialDisplayedEvent.Raise("i", ScriptedAdClient::Info("GUIRestart"));
    // The displayed event starts one load and the hidden event another, which is why the count
    // below reaches 2.
    EXPECT_EQ(client.Count("LoadInterstitial(i)"), 1) << "the next one loads while this one is up";
    ScriptedAdClient::Events().OnInterstitialHiddenEvent.Raise("i", ScriptedAdClient::Info("GUIRestart"));
    EXPECT_FALSE(Paused()) << "the pause controller resumes on hidden";
    // The banner comes back under the placement Banner, not under that of the interstitial that
    // has just closed.
    EXPECT_EQ(client.Count("SetBannerPlacement(b,Banner)"), 1);
    EXPECT_EQ(client.Count("ShowBanner(b)"), 1);
    EXPECT_EQ(client.Count("LoadInterstitial(i)"), 2);
    EXPECT_TRUE(source->bannerShown);
    // The ad events reach the one GameAnalytics client, which keeps them with its other events.
    const auto ga = DesktopAnalytics::Current().store().All(AnalyticsService::GameAnalytics);
    // Displayed and hidden together leave a single event, so one ad counts as one show.
    ASSERT_EQ(ga.size(), 1u);
    EXPECT_EQ(ga[0].kind, "ad");
    EXPECT_EQ(ga[0].event, "Show");
    EXPECT_EQ(ga[0].Params(), (EventParams{{"adType", "Interstitial"},
                                           {"adSdkName", "housenet"},  // the network's name in lower case
                                           {"adPlacement", "GUIRestart"}}));
}

// The free area: the safe area less the banner strip at the edge it lies at, normalised.
struct RectCase {
    const char* name;
    bool shown;
    // In screen pixels with y counted from the bottom: 0 is the lower edge, and 876 + 84 = 960 the
    // upper one.
    Rect banner;
    // The same corners as fractions of the screen, from 0 to 1.
    Rect expected;
};

class CurrentRectTest : public AppLovinMaxBehaviourTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(CurrentRectTest, TheBannerStripIsTakenFromItsEdge) {
    const RectCase& c = GetParam();
    AppLovinMaxBehaviour* source = MakeSource();
    // Set in the hidden case as well, so that the test shows a strip being ignored while the
    // banner is not shown.
    client.bannerLayout = c.banner;
    if (c.shown) source->ShowBanner("Banner");
    const Rect r = source->GetCurrentRect();
    EXPECT_NEAR(r.xMin(), c.expected.xMin(), 1e-5f);
    EXPECT_NEAR(r.yMin(), c.expected.yMin(), 1e-5f);
    EXPECT_NEAR(r.xMax(), c.expected.xMax(), 1e-5f);
    EXPECT_NEAR(r.yMax(), c.expected.yMax(), 1e-5f);
}

// A strip touching neither edge, such as the one at 438, still loses its height at the top: 960 -
// 84 = 876, and 876 / 960 = 0.9125.
INSTANTIATE_TEST_SUITE_P(Banners, CurrentRectTest,
                         ::testing::Values(RectCase{"Hidden", false, Rect(0, 0, 540, 84),
                                                    Rect::MinMaxRect(0, 0, 1, 1)},
                                           RectCase{"AtTheBottom", true, Rect(0, 0, 540, 84),
                                                    Rect::MinMaxRect(0, 84.f / 960.f, 1, 1)},
                                           RectCase{"AtTheTop", true, Rect(0, 876, 540, 84),
                                                    Rect::MinMaxRect(0, 0, 1, 876.f / 960.f)},
                                           RectCase{"InTheMiddleCountsAsTop", true, Rect(0, 438, 540, 84),
                                                    Rect::MinMaxRect(0, 0, 1, 876.f / 960.f)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four calls give three notices: show, hide and show again each send the free area, while
// DestroyBanner sends none.
TEST_F(AppLovinMaxBehaviourTest, ShowAndHideTellTheFreeAreaDestroyDoesNot) {
    AppLovinMaxBehaviour* source = MakeSource();
    std::vector<Rect> told;
    // Kept in a variable so that the subscription lasts for the whole test.
    Subscription s = source->OnRectChanged.Subscribe([&](Rect r) { told.push_back(r); });
    source->ShowBanner("Banner");
    source->HideBanner();
    source->ShowBanner("Banner");
    source->DestroyBanner();
    ASSERT_EQ(told.size(), 3u);
    EXPECT_NEAR(told[0].yMin(), 84.f / 960.f, 1e-5f);
    EXPECT_NEAR(told[1].yMin(), 0.f, 1e-5f);
    EXPECT_FALSE(source->bannerShown);
    // One for each ShowBanner, so the parameter is set again on every show.
    EXPECT_EQ(client.Count("SetBannerExtraParameter(b,adaptive_banner,true)"), 2);
}

// The adapter writes the free area into the panel's anchors: a bottom banner of 84 in 960 lifts
// the lower anchor to 0.0875 and leaves the upper one at 1.
TEST_F(AppLovinMaxBehaviourTest, AdsSizeAdapterKeepsItsPanelInTheFreeArea) {
    AppLovinMaxBehaviour* source = nullptr;
    GameObject* panel = nullptr;
    RectTransform* rt = nullptr;
    {
        BuildScope scope;
        GameObject* ads = GameObject::Create("Ads");
        ads->AddComponent<AdsManager>();
        source = ads->AddComponent<AppLovinMaxBehaviour>();
        source->appLovinSettings = Units("b", "i", "r");
        panel = GameObject::Create("Panel");
        rt = panel->AddComponent<RectTransform>();
        panel->AddComponent<AdsSizeAdapter>();
    }
    engine.Tick(1.f / 60.f);
    source->ShowBanner("Banner");
    EXPECT_NEAR(rt->anchorMin().y, 84.f / 960.f, 1e-5f);
    EXPECT_NEAR(rt->anchorMax().y, 1.f, 1e-5f);
    source->DestroyBanner();
    EXPECT_NEAR(rt->anchorMin().y, 84.f / 960.f, 1e-5f) << "the last area stays until the next show or hide";
    // If the panel still followed, HideBanner would bring the lower anchor back to 0, so the
    // unchanged value shows that it does not.
    panel->SetActive(false);
    source->HideBanner();
    EXPECT_NEAR(rt->anchorMin().y, 84.f / 960.f, 1e-5f) << "a disabled adapter no longer follows";
}

// Every handler writes its line, as the service's log has always read.
TEST_F(AppLovinMaxBehaviourTest, EachServiceEventWritesItsLine) {
    MakeSource();
    engine.Tick(1.f / 60.f);
    AdMediationEvents& e = ScriptedAdClient::Events();
    const AdInfo info = ScriptedAdClient::Info("Banner");
    const AdErrorInfo error{AdErrorCode::NoFill, "No Fill"};
    struct Case {
        // A std::function and not a plain pointer, because the lambdas capture the local events,
        // ad info and error.
        std::function<void()> raise;
        const char* line;
    };
    const Case cases[] = {
        {[&] { e.OnBannerAdLoadedEvent.Raise("b", info); },
         "Banner Loaded Successfully, placement: Banner, creative idenfitier: creative-1"},
        {[&] { e.OnBannerAdLoadFailedEvent.Raise("b", error); },
         "Banner Failed To Load, message: No Fill, error code: NoFill"},
        {[&] { e.OnInterstitialLoadedEvent.Raise("i", info); },
         "Interstitial Ad Loaded Successfully, placement: Banner, creative idenfitier: creative-1"},
        {[&] { e.OnInterstitialAdFailedToDisplayEvent.Raise("i", error, info); },
         "Interstitial Ad Failed To Display, message: No Fill, error code: NoFill, placement: Banner, "
         "creative "
         "idenfitier: creative-1"},
        {[&] { e.OnRewardedAdClickedEvent.Raise("r", info); },
         "Rewarded Video Clicked, placement: Banner, creative idenfitier: creative-1"},
        {[&] {
             e.OnRewardedAdReceivedRewardEvent.Raise("r", AdReward{"coins", 5}, info);
         },
         "Rewarded Video Reward Received, placement: Banner, creative idenfitier: creative-1, reward: coins "
         "- 5"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a line written for an earlier event cannot satisfy a
        // later check.
        LogCapture log;
        c.raise();
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
}

// A thousand random runs of requests and network answers: the game is never left paused or
// silent while no full-screen ad is up, every rewarded request gets exactly one result,
// and a reward is never paid twice.
TEST_F(AppLovinMaxBehaviourTest, RandomRunsNeverLeaveTheGamePausedNorPayTwice) {
    AppLovinMaxBehaviour* source = MakeSource();
    engine.Tick(1.f / 60.f);
    AdMediationEvents& e = ScriptedAdClient::Events();
    // The seed is fixed, so a failure reported by run and step can be repeated.
    std::mt19937 rng(7);
    // Gives 0 to n - 1; n must be above 0.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int requests = 0;
    // One counter per request, in the order of asking, so a lost result and a double one can be
    // told apart at the end.
    std::vector<int> resultsPerRequest;
    for (int run = 0; run < 1000; ++run) {
        // Up: 0 none, 1 interstitial, 2 rewarded.
        int up = 0;
        // True once the video on screen has paid. It limits the reward event to one per video and
        // lets the callback check that Completed was earned.
        bool rewarded = false;
        for (int step = 0; step < 12; ++step) {
            const AdInfo info = ScriptedAdClient::Info("p");
            // 6 and 7 both fall to the default, so frames pass in about a quarter of the steps.
            switch (pick(8)) {
                case 0:  // the network loads, or fails to
                    if (pick(2))
                        client.loaded.insert(pick(2) ? "i" : "r");
                    else if (pick(2))
                        e.OnInterstitialLoadFailedEvent.Raise("i", AdErrorInfo{});
                    else
                        e.OnRewardedAdLoadFailedEvent.Raise("r", AdErrorInfo{});
                    break;
                case 1:
                    // No request is made while an ad is up, so at most one rewarded request is
                    // open at a time.
                    if (up) break;
                    {
                        const int request = requests++;
                        resultsPerRequest.push_back(0);
                        // Read before the request, since showing may use up the loaded ad. If none
                        // is ready, Failed arrives within the call and up stays 0.
                        const bool ready = client.IsRewardedAdReady("r");
                        // The request number is captured by value, because the callback may run in
                        // a later step, when this block's variable is gone.
                        source->ShowRewardedVideo("p", [&, request](RewardedVideoResult r) {
                            ++resultsPerRequest[static_cast<size_t>(request)];
                            if (r == RewardedVideoResult::Completed) {
                                EXPECT_TRUE(rewarded) << "paid only for a watched video";
                            }
                        });
                        if (ready) {
                            up = 2;
                            rewarded = false;
                        }
                    }
                    break;
                case 2:
                    if (up) break;
                    // Asked before the call: an interstitial that is not loaded does not come up,
                    // and the game must then keep running.
                    if (client.IsInterstitialReady("i")) up = 1;
                    source->ShowInterstitialAd("p");
                    break;
                case 3:  // the video plays to its end
                    if (up == 2 && !rewarded) {
                        rewarded = true;
                        e.OnRewardedAdReceivedRewardEvent.Raise("r", AdReward{"coins", 1}, info);
                    }
                    break;
                case 4:  // closed
                    if (up == 1) e.OnInterstitialHiddenEvent.Raise("i", info);
                    if (up == 2) e.OnRewardedAdHiddenEvent.Raise("r", info);
                    up = 0;
                    break;
                case 5:  // the ad could not be shown after all
                    if (up == 1) {
                        e.OnInterstitialAdFailedToDisplayEvent.Raise("i", AdErrorInfo{}, info);
                        up = 0;
                    } else if (up == 2 && !rewarded) {
                        // Skipped once the reward has been paid; such a video can only be closed.
                        e.OnRewardedAdFailedToDisplayEvent.Raise("r", AdErrorInfo{}, info);
                        up = 0;
                    }
                    break;
                default:  // frames pass: retries fire
                    engine.StepFrames(1 + pick(120));
                    break;
            }
            // Checked after every step that ends without an ad, so a pause left behind is caught
            // at the step that caused it.
            if (!up) {
                ASSERT_FALSE(Paused()) << "run " << run << " step " << step;
                ASSERT_EQ(Volume(), 0.f) << "run " << run << " step " << step;
            }
        }
        // Closes whatever the last step left open, so every request has its result and the next
        // run starts with no ad up.
        if (up == 1) e.OnInterstitialHiddenEvent.Raise("i", ScriptedAdClient::Info());
        if (up == 2) e.OnRewardedAdHiddenEvent.Raise("r", ScriptedAdClient::Info());
        ASSERT_FALSE(Paused());
    }
    // Makes sure the random choices did ask for videos, or the check of the counters would prove
    // little.
    ASSERT_GT(requests, 100);
    // A 0 here would be a request that was never answered, a 2 one that was answered twice.
    for (int n : resultsPerRequest) ASSERT_EQ(n, 1);
}

}  // namespace
