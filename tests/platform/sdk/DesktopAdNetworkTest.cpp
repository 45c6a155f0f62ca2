// The game's own ad network: loads answered on the main thread after their latency and
// never before, the fill rate and the --ads overrides, the events of a show in the
// service's order, the house ad's taps, the banner strip, and replays of the same seed.
#include <future>
#include <ostream>

#include "AdNetworkTestSupport.h"
#include "support/TestSupport.h"

namespace {

// The tests predict the next frame's time as Now() + kFrame, so this must equal the step that
// Frame() takes. A mismatch would shift each frame-by-frame check against a due time.
constexpr double kFrame = 1.0 / 60.0;

enum class Kind { Interstitial, Rewarded, Banner, Sdk };

// One entry point for every kind of request, so a parameterised test can pick the call from its
// data. The unit is ignored for Sdk, and a banner goes to the bottom centre.
void Load(DesktopAdNetwork& net, Kind kind, const std::string& unit) {
    switch (kind) {
        case Kind::Interstitial:
            return net.LoadInterstitial(unit);
        case Kind::Rewarded:
            return net.LoadRewardedAd(unit);
        case Kind::Banner:
            return net.CreateBanner(unit, AdViewPosition::BottomCenter);
        case Kind::Sdk:
            return net.InitializeSdk();
    }
}

// The result is joined to suffixes such as " loaded" or " display failed" to build the event names
// looked up in the log, so the spelling must match those names exactly. The empty string after the
// switch is reached only by a value outside the enum.
const char* Prefix(Kind kind) {
    switch (kind) {
        case Kind::Interstitial:
            return "interstitial";
        case Kind::Rewarded:
            return "rewarded";
        case Kind::Banner:
            return "banner";
        case Kind::Sdk:
            return "sdk";
    }
    return "";
}

// ---------------------------------------------------------------- loads

struct LatencyCase {
    const char* name;
    Kind kind;
    double latency;
};

// GoogleTest uses this operator to print the parameter when a case fails; without it the struct
// would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const LatencyCase& c) {
    return os << c.name;
}

class LoadLatencyTest : public AdNetworkTest, public ::testing::WithParamInterface<LatencyCase> {};

// The last argument turns each case's name into part of the test name. GoogleTest accepts only
// letters, digits and underscores there, so names must have no spaces and must differ from one
// another.
INSTANTIATE_TEST_SUITE_P(
    Formats, LoadLatencyTest,
    ::testing::Values(LatencyCase{"Interstitial", Kind::Interstitial, 1.0},
                      LatencyCase{"Rewarded", Kind::Rewarded, 1.0}, LatencyCase{"Banner", Kind::Banner, 1.0},
                      LatencyCase{"SdkInitialisation", Kind::Sdk, 0.25},
                      LatencyCase{"SlowNetwork", Kind::Rewarded, 2.5},
                      LatencyCase{"NoLatencyStillWaitsForTheNextFrame", Kind::Interstitial, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(LoadLatencyTest, AnsweredOnTheMainThreadInTheFirstFrameAtItsDueTime) {
    const LatencyCase& c = GetParam();
    AdNetworkSettings s = net->settings();
    // Both latencies take the case's value, so the test body need not care whether the request is
    // a load or the SDK's start.
    s.loadLatency = c.latency;
    s.initLatency = c.latency;
    net->SetSettings(s);
    Frame();
    const double asked = Now();
    Load(*net, c.kind, "unit-1");
    const bool sdk = c.kind == Kind::Sdk;
    // The SDK's event does not follow the "prefix loaded" pattern, so it is spelled out here.
    const std::string loaded = sdk ? "sdk initialised" : std::string(Prefix(c.kind)) + " loaded";
    // Frame by frame up to the due time: nothing before it, however soon the worker is done.
    while (Now() + kFrame < asked + c.latency - 1e-9) {
        // The loop runs only frames that end before the due time. With a latency of 0.25 s the
        // answer is due in frame 15, so 14 frames pass here and the Frame() after the loop is the
        // fifteenth. With a latency of 0 the loop is skipped. The 1e-9 keeps rounding in the
        // summed frame times from adding a frame.
        Frame();
        ASSERT_EQ(heard.Count(loaded), 0) << "answered early, at " << Now() - asked << " s";
        EXPECT_FALSE(net->IsInitialized());
        EXPECT_FALSE(net->IsRewardedAdReady("unit-1") || net->IsInterstitialReady("unit-1"));
    }
    Frame();
    ASSERT_EQ(heard.Count(loaded), 1) << "not answered in the frame of its due time";
    // The count asserted just above is what makes it sound to dereference the result of Find.
    const HeardEvent& e = *heard.Find(loaded);
    EXPECT_GE(e.realtime, asked + c.latency - 1e-9);
    // A whole frame of slack is needed for the zero-latency case, whose answer is due at once but
    // comes one frame after the request.
    EXPECT_LE(e.realtime, asked + c.latency + kFrame + 1e-6);
    EXPECT_EQ(e.thread, std::this_thread::get_id()) << "the game hears the network on the main thread";
    // Only the SDK request may set this; a load that fills must leave the network uninitialised.
    EXPECT_EQ(net->IsInitialized(), sdk);
    if (!sdk) {
        EXPECT_EQ(e.adUnit, "unit-1");
        EXPECT_FALSE(e.detail.empty()) << "a fill names its creative";
    }
    if (c.kind == Kind::Rewarded) {
        EXPECT_TRUE(net->IsRewardedAdReady("unit-1"));
    }
    if (c.kind == Kind::Interstitial) {
        EXPECT_TRUE(net->IsInterstitialReady("unit-1"));
    }
    // Once the answer has been delivered it must also have left the queue, or a later frame could
    // deliver it again.
    EXPECT_EQ(net->answersWaiting(), 0u);
}

TEST_F(AdNetworkTest, WorkerStillBusyAtTheDueFrameDoesNotMoveTheAnswer) {
    // Every worker is held until just before the frame the answer is due in, so the
    // network's verdict is worked out while that frame begins.
    std::promise<void> release;
    // A shared future lets each blocking job hold its own copy and wait on the one promise.
    std::shared_future<void> held = release.get_future().share();
    const int threads = engine.workers().maxThreads();
    // One blocking job per thread leaves no worker free for the load requested below. Should this
    // assertion end the test early, destroying the promise also makes the future ready, so the
    // jobs still finish.
    for (int i = 0; i < threads; ++i) ASSERT_TRUE(engine.workers().Run([held] { held.wait(); }));
    Frame();
    const double asked = Now();
    net->LoadRewardedAd("busy");
    while (Now() + kFrame < asked + 1.0 - 1e-9) Frame();
    // With a latency of 1.0 s, 59 frames have passed by now and the answer is due in the sixtieth.
    EXPECT_EQ(heard.Count("rewarded loaded"), 0);
    // The workers are let go only now, directly before the due frame, so that frame has to come up
    // with the verdict itself or wait for it rather than put the answer off.
    release.set_value();
    Frame();
    ASSERT_EQ(heard.Count("rewarded loaded"), 1) << "a late worker moved the answer to a later frame";
    EXPECT_GE(heard.Find("rewarded loaded")->realtime, asked + 1.0 - 1e-9);
}

TEST_F(AdNetworkTest, LoadsCompleteAndRewardedVideosRunWhileTheGameIsPaused) {
    Time::SetTimeScale(0.f);
    net->LoadRewardedAd("paused");
    // The latency is 1 s; the two extra frames keep the check clear of rounding at the due time.
    Run(1.0 + 2 * kFrame);
    EXPECT_EQ(heard.Count("rewarded loaded"), 1) << "latency runs on real time";
    net->ShowRewardedAd("paused", "revive");
    Run(net->settings().rewardedSeconds + 2 * kFrame);
    // The whole list is compared, so a missing, repeated or misplaced event fails the test, and
    // the reward must come before the ad is hidden.
    EXPECT_EQ(heard.Names(), (std::vector<std::string>{"rewarded loaded", "rewarded displayed",
                                                       "rewarded reward", "rewarded hidden"}));
    EXPECT_EQ(Time::time(), 0.0) << "game time stood still the whole while";
}

struct FillCase {
    const char* name;
    double fillPercent;
    // The override is set together with fillPercent, and the cases pair it with the opposite rate:
    // Fill with 0 percent, Fail with 100. A pass therefore shows that the override won.
    AdsOverride mode;
    // Of 40 loads: all filled, none, or some of each.
    enum { All, None, Some } expect;
    // Whether InitializeSdk should lead to an initialised network. Fail still initialises and only
    // refuses loads, while Off prevents both.
    bool initialises;
};

std::ostream& operator<<(std::ostream& os, const FillCase& c) {
    return os << c.name;
}

class FillTest : public AdNetworkTest, public ::testing::WithParamInterface<FillCase> {};

INSTANTIATE_TEST_SUITE_P(
    Rates, FillTest,
    ::testing::Values(FillCase{"FullFill", 100.0, AdsOverride::None, FillCase::All, true},
                      FillCase{"NoFill", 0.0, AdsOverride::None, FillCase::None, true},
                      FillCase{"HalfFillGivesSomeOfEach", 50.0, AdsOverride::None, FillCase::Some, true},
                      FillCase{"FlagFillBeatsAnEmptyNetwork", 0.0, AdsOverride::Fill, FillCase::All, true},
                      FillCase{"FlagFailBeatsAFullNetwork", 100.0, AdsOverride::Fail, FillCase::None, true},
                      FillCase{"FlagOffNeverInitialisesOrFills", 100.0, AdsOverride::Off, FillCase::None,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(FillTest, LoadsFillAtTheRateOrAsTheFlagSays) {
    const FillCase& c = GetParam();
    AdNetworkSettings s = net->settings();
    s.fillPercent = c.fillPercent;
    net->SetSettings(s);
    net->SetOverride(c.mode);
    net->InitializeSdk();
    // Twenty interstitials and twenty rewarded ads make the 40 loads. Each has a unit name of its
    // own, so no load can replace another's answer.
    for (int i = 0; i < 20; ++i) {
        net->LoadInterstitial("inter-" + std::to_string(i));
        net->LoadRewardedAd("reward-" + std::to_string(i));
    }
    Run(1.0 + 2 * kFrame);
    const int filled = heard.Count("interstitial loaded") + heard.Count("rewarded loaded");
    const int failed = heard.Count("interstitial load failed") + heard.Count("rewarded load failed");
    // This sum comes first because the cases below check only one side: 40 filled then implies
    // that none failed, and the other way round.
    EXPECT_EQ(filled + failed, 40) << "every load is answered, filled or not";
    switch (c.expect) {
        case FillCase::All:
            EXPECT_EQ(filled, 40);
            break;
        case FillCase::None:
            EXPECT_EQ(failed, 40);
            break;
        case FillCase::Some:
            // Each side must have at least 9 of the 40. Independent draws at one half average 20
            // with a standard deviation of about 3.2, so a count of 8 or fewer lies almost four
            // deviations out.
            EXPECT_GT(filled, 8);
            EXPECT_GT(failed, 8);
            break;
    }
    for (const HeardEvent& e : heard.all())
        if (e.what.find("load failed") != std::string::npos) {
            // The reason is the same whether the rate, Fail or Off refused the load, so a listener
            // cannot tell them apart by it.
            EXPECT_EQ(e.detail, "NoFill") << e.adUnit;
        }
    EXPECT_EQ(net->IsInitialized(), c.initialises);
    EXPECT_EQ(heard.Count("sdk initialised"), c.initialises ? 1 : 0);
    EXPECT_EQ(net->IsRewardedAdReady("reward-0"), heard.Find("rewarded loaded") && filled == 40);
}

TEST_F(AdNetworkTest, SameSeedReplaysTheSameOutcomesInTheSameFrames) {
    struct Outcome {
        std::string what, unit, detail;
        long frame;
        // The defaulted comparison covers all four fields. Because frame is one of them, the same
        // events arriving one frame later count as a different session.
        bool operator==(const Outcome&) const = default;
    };
    // A session of loads at half fill with shows of whatever filled, in an engine of its own.
    auto session = [](std::uint32_t seed) {
        Screen::SetSize(540, 960);
        Engine e;
        auto& n = e.GetSystem<DesktopAdNetwork>();
        AdNetworkSettings s;
        s.fillPercent = 50.0;
        n.SetSettings(s);
        // The seed is set before the first request, so every draw of the session comes from it.
        n.SetSeed(seed);
        // Unwatched ads close themselves, so the session needs no taps and its timing depends on
        // the seed and the fixed waits alone.
        n.SetWatched(false);
        // The log is attached before InitializeSdk so that the SDK's own event is part of the
        // comparison.
        AdEventLog log(e);
        n.InitializeSdk();
        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < 4; ++i) n.LoadInterstitial("i" + std::to_string(i));
            n.LoadRewardedAd("r");
            // The wait outlasts the 1 s load latency, so all five loads of the round are answered
            // before readiness is asked for.
            e.RunFor(1.2);
            for (int i = 0; i < 4; ++i)
                if (n.IsInterstitialReady("i" + std::to_string(i))) {
                    n.ShowInterstitial("i" + std::to_string(i), "level_end");
                    // Each wait after a show outlasts the ad: 6 s for an interstitial here, 11 s
                    // for the 10 s rewarded video below. Otherwise the next show would be refused
                    // because one is still up.
                    e.RunFor(6.0);
                }
            if (n.IsRewardedAdReady("r")) n.ShowRewardedAd("r", "double_coins");
            e.RunFor(11.0);
        }
        std::vector<Outcome> out;
        for (const HeardEvent& h : log.all()) out.push_back({h.what, h.adUnit, h.detail, h.frame});
        return out;
    };
    const auto first = session(1234);
    const auto again = session(1234);
    const auto other = session(99);
    // Six rounds of five loads and the SDK's start give 31 events even if nothing fills, and shows
    // add more. The check also rules out two empty logs passing as equal.
    ASSERT_GT(first.size(), 30u);
    EXPECT_TRUE(first == again) << "the same seed must replay event for event and frame for frame";
    EXPECT_FALSE(first == other) << "another seed draws other fills";
}

// ---------------------------------------------------------------- shows

struct ShowCase {
    const char* name;
    Kind kind;
    // Watched by a player, who taps the close control `closeAfter` seconds after the
    // show (never when < 0); unwatched ads close themselves.
    bool watched;
    double closeAfter;
    // Makes the network fail a show of an ad that did load, which differs from loadFirst being
    // false, where there is no ad to show. Both end in a display failure but with different
    // details.
    bool failDisplay;
    bool loadFirst;
    // The complete list of events after the show, in order. It must not be empty, because the test
    // reads its last entry to decide whether the ad should still be up.
    std::vector<std::string> expected;
};

std::ostream& operator<<(std::ostream& os, const ShowCase& c) {
    return os << c.name;
}

class ShowOrderTest : public AdNetworkTest, public ::testing::WithParamInterface<ShowCase> {};

// The close times fall on both sides of the countdown. Rewarded ads run 10 s, so 10.5 comes after
// the reward and 3.0 forfeits it; for interstitials 6.0 is late enough to close and 2.0 is too
// early to have any effect.
INSTANTIATE_TEST_SUITE_P(
    Shows, ShowOrderTest,
    ::testing::Values(
        ShowCase{"RewardedUnwatchedRunsToTheEnd",
                 Kind::Rewarded,
                 false,
                 -1,
                 false,
                 true,
                 {"rewarded displayed", "rewarded reward", "rewarded hidden"}},
        ShowCase{"RewardedWatchedToTheEndThenClosed",
                 Kind::Rewarded,
                 true,
                 10.5,
                 false,
                 true,
                 {"rewarded displayed", "rewarded reward", "rewarded hidden"}},
        ShowCase{"RewardedClosedEarlyHasNoReward",
                 Kind::Rewarded,
                 true,
                 3.0,
                 false,
                 true,
                 {"rewarded displayed", "rewarded hidden"}},
        ShowCase{"RewardedNeverClosedStaysUpAfterItsReward",
                 Kind::Rewarded,
                 true,
                 -1,
                 false,
                 true,
                 {"rewarded displayed", "rewarded reward"}},
        ShowCase{"InterstitialUnwatchedClosesItself",
                 Kind::Interstitial,
                 false,
                 -1,
                 false,
                 true,
                 {"interstitial displayed", "interstitial hidden"}},
        ShowCase{"InterstitialClosedAfterItsCountdown",
                 Kind::Interstitial,
                 true,
                 6.0,
                 false,
                 true,
                 {"interstitial displayed", "interstitial hidden"}},
        ShowCase{"InterstitialCannotBeClosedBeforeItsCountdown",
                 Kind::Interstitial,
                 true,
                 2.0,
                 false,
                 true,
                 {"interstitial displayed"}},
        ShowCase{"RewardedDisplayFails", Kind::Rewarded, false, -1, true, true, {"rewarded display failed"}},
        ShowCase{"InterstitialDisplayFails",
                 Kind::Interstitial,
                 false,
                 -1,
                 true,
                 true,
                 {"interstitial display failed"}},
        ShowCase{"RewardedNotLoaded", Kind::Rewarded, false, -1, false, false, {"rewarded display failed"}},
        ShowCase{"InterstitialNotLoaded",
                 Kind::Interstitial,
                 false,
                 -1,
                 false,
                 false,
                 {"interstitial display failed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ShowOrderTest, EventsComeInTheServicesOrder) {
    const ShowCase& c = GetParam();
    AdNetworkSettings s = net->settings();
    s.failDisplay = c.failDisplay;
    net->SetSettings(s);
    net->SetWatched(c.watched);
    const bool rewarded = c.kind == Kind::Rewarded;
    if (c.loadFirst) LoadReady(rewarded, "unit");
    // Drops the load's own event, so the lists in the cases start with the show.
    heard.Clear();
    rewarded ? net->ShowRewardedAd("unit", "place") : net->ShowInterstitial("unit", "place");
    const double shown = Now();
    const double length = rewarded ? s.rewardedSeconds : s.interstitialSeconds;
    if (c.closeAfter >= 0) {
        Run(c.closeAfter);
        ASSERT_NE(net->fullscreenView(), nullptr);
        // The button is pressed directly rather than through a pointer, so this checks the ad's
        // own rule about closing early. Whether a tap reaches the control is tested in AdTapTest.
        net->fullscreenView()->closeButton->Press();
    }
    // Each case ends 2 s after the ad's full length, whatever time the close used up. A rewarded
    // ad closed at 3 s runs another 9 s, long enough for a reward that should not come to show
    // itself.
    Run(length + 2.0 - (Now() - shown));
    EXPECT_EQ(heard.Names(), c.expected);
    for (const HeardEvent& e : heard.all()) {
        EXPECT_EQ(e.adUnit, "unit");
        EXPECT_EQ(e.placement, "place") << e.what << " carries the placement of the show";
    }
    if (const HeardEvent* d = heard.Find(std::string(Prefix(c.kind)) + " displayed")) {
        EXPECT_LE(d->realtime, shown + kFrame + 1e-9) << "displayed at once";
    }
    if (const HeardEvent* r = heard.Find("rewarded reward")) {
        EXPECT_EQ(r->detail, "coins x1");
        EXPECT_GE(r->realtime, shown + length - 1e-9) << "the reward waits for the end of the countdown";
        // Together with the line above this pins the reward to the first frame at or after the end
        // of the countdown.
        EXPECT_LT(r->realtime, shown + length + kFrame);
    }
    if (const HeardEvent* f = heard.Find(std::string(Prefix(c.kind)) + " display failed")) {
        // The detail tells a loaded ad that could not be displayed from a show with nothing
        // loaded.
        EXPECT_EQ(f->detail, c.loadFirst ? "AdDisplayFailed" : "FullscreenAdNotReady");
    }
    // The ad should still be up when the last expected event is neither a hide nor a failure. A
    // list ending in "rewarded reward" gives true, one ending in "rewarded hidden" gives false.
    const bool stillUp = c.expected.back().find("hidden") == std::string::npos &&
                         c.expected.back().find("failed") == std::string::npos;
    EXPECT_EQ(net->fullscreenShowing(), stillUp);
    // The view is allowed to be null here, since a failed display need not have made one.
    if (net->fullscreenView()) {
        EXPECT_EQ(net->fullscreenView()->isOpen(), stillUp);
    }
    EXPECT_FALSE(rewarded ? net->IsRewardedAdReady("unit") : net->IsInterstitialReady("unit"))
        << "a show uses the ad up, displayed or not";
}

TEST_F(AdNetworkTest, SecondShowWhileOneIsUpFailsAndClicksAreHeard) {
    // Watched ads wait for a tap to close, so the first ad is sure to be up when the second show
    // is asked for.
    net->SetWatched(true);
    LoadReady(true, "a");
    LoadReady(false, "b");
    heard.Clear();
    net->ShowRewardedAd("a", "revive");
    Frame();
    net->ShowInterstitial("b", "level_end");
    Frame();
    ASSERT_EQ(heard.Names(), (std::vector<std::string>{"rewarded displayed", "interstitial display failed"}));
    // Index 1 exists because the assertion above has fixed the list at two events.
    EXPECT_EQ(heard.all()[1].detail, "FullscreenAdAlreadyShowing");
    EXPECT_TRUE(net->IsInterstitialReady("b")) << "the refused show leaves its ad loaded";

    net->fullscreenView()->actionButton->Press();
    Frame();
    EXPECT_EQ(heard.Count("rewarded clicked"), 1);
    EXPECT_TRUE(net->fullscreenShowing()) << "a click opens the store, it does not close the ad";
}

TEST_F(AdNetworkTest, CountdownShowsTheWholeSecondsLeft) {
    net->SetWatched(true);
    LoadReady(true, "r");
    net->ShowRewardedAd("r", "p");
    Frame();
    HouseAdView& view = *net->fullscreenView();
    // The seconds are rounded up. One frame after the show about 9.98 s remain and the view says
    // 10; after 4 s more about 5.98 s remain and it says 6. Zero therefore appears only once the
    // countdown is really over.
    EXPECT_EQ(view.secondsLeft(), 10);
    EXPECT_EQ(view.countdown->text, "Reward in 10 s");
    Run(4.0);
    EXPECT_EQ(view.secondsLeft(), 6);
    Run(6.0);
    EXPECT_EQ(view.secondsLeft(), 0);
    EXPECT_EQ(view.countdown->text, "Reward granted!");
    EXPECT_TRUE(view.closeButton->gameObject().activeInHierarchy());
}

// ---------------------------------------------------------------- taps

class AdTapTest : public AdNetworkTest {
protected:
    void SetUp() override {
        // The base fixture must be set up first, because the objects and net used below depend on
        // it.
        AdNetworkTest::SetUp();
        // The game under the ad: a button over the whole screen.
        GameObject* hud = GameObject::Create("HUD");
        hud->AddComponent<Canvas>();
        GameObject* play = GameObject::Create("Everywhere", &hud->transform());
        auto* rt = RectTransform::Of(*play);
        // Anchors at opposite corners with no size delta stretch the button over its whole parent,
        // so a tap anywhere that the ad lets through would be counted.
        rt->SetAnchors({0.f, 0.f}, {1.f, 1.f});
        rt->SetSizeDelta({0.f, 0.f});
        play->AddComponent<Image>();
        play->AddComponent<Button>()->onClick.AddListener([this] { ++gameTaps; });
        net->SetWatched(true);
    }
    // Presses and releases at one point without a frame in between, and returns the control that
    // the release reports. Null means that no control took the tap.
    Selectable* Tap(Vector2 at) {
        UIEventSystem* ev = UIEventSystem::Get();
        ev->PointerDown(at);
        return ev->PointerUp(at);
    }
    // The centre in screen coordinates, the same space that Tap expects.
    static Vector2 Centre(Component* c) { return RectTransform::Of(c->gameObject())->ScreenRect().center(); }

    int gameTaps = 0;
};

TEST_F(AdTapTest, TapsGoToTheAdAndNeverToTheGameUnderIt) {
    LoadReady(true, "r");
    // The middle of the 540 by 960 screen. This first tap proves that the button works, so the
    // unchanged count later shows that the ad blocked the taps.
    EXPECT_NE(Tap({270.f, 480.f}), nullptr);
    EXPECT_EQ(gameTaps, 1) << "without an ad the game takes the tap";
    heard.Clear();
    net->ShowRewardedAd("r", "revive");
    Frame();
    HouseAdView& view = *net->fullscreenView();
    EXPECT_EQ(view.gameObject().scene(), &engine.persistentScene()) << "the ad lives in the run-long scene";
    EXPECT_GT(view.canvas->sortingOrder, 1000);
    const Rect panel = view.panel->ScreenRect();
    // Half the panel's offset from the screen corner lies outside the panel: a panel starting at
    // (40, 100) would be tapped beside at (20, 50).
    EXPECT_EQ(Tap({panel.x / 2.f, panel.y / 2.f}), nullptr) << "the backdrop takes a tap beside the panel";
    EXPECT_EQ(Tap(view.title->rectTransform().ScreenRect().center()), nullptr) << "and one on the title";
    EXPECT_EQ(Tap(Centre(view.actionButton)), view.actionButton);
    EXPECT_EQ(gameTaps, 1) << "no tap reached the game while the ad was up";
    // Two seconds is well short of the rewarded countdown, so closing here gives up the reward and
    // the list below has none.
    Run(2.0);
    EXPECT_EQ(Tap(Centre(view.closeButton)), view.closeButton);
    Frame();
    EXPECT_EQ(heard.Names(),
              (std::vector<std::string>{"rewarded displayed", "rewarded clicked", "rewarded hidden"}));
    EXPECT_FALSE(view.isOpen());
    EXPECT_NE(Tap({270.f, 480.f}), nullptr);
    EXPECT_EQ(gameTaps, 2) << "the game has its taps back once the ad is closed";
}

TEST_F(AdTapTest, InterstitialCloseControlTakesTapsOnlyAfterItsCountdown) {
    LoadReady(false, "i");
    heard.Clear();
    net->ShowInterstitial("i", "level_end");
    Frame();
    HouseAdView& view = *net->fullscreenView();
    // The position is taken while the countdown still runs, so both taps below hit the same point
    // and only the time differs.
    const Vector2 corner = Centre(view.closeButton);
    // On the 540 by 960 screen the centre must lie beyond x 405 and y 816, with y counted upwards.
    EXPECT_GT(corner.x, 540.f * 0.75f) << "the close control is at the top right";
    EXPECT_GT(corner.y, 960.f * 0.85f);
    EXPECT_EQ(Tap(corner), nullptr) << "the countdown stands where the close control will be";
    // With the frame already run after the show, this goes just past the interstitial's 5 s
    // countdown.
    Run(5.0);
    EXPECT_EQ(Tap(corner), view.closeButton);
    Frame();
    EXPECT_EQ(heard.Names(), (std::vector<std::string>{"interstitial displayed", "interstitial hidden"}));
    // This also covers the refused tap on the corner: no control took it, yet it did not fall
    // through to the game.
    EXPECT_EQ(gameTaps, 0);
}

// ---------------------------------------------------------------- the banner

TEST_F(AdNetworkTest, AdaptiveBannerHeightFollowsTheWidth) {
    struct Case {
        float width;
        float height;
    };
    // The expected heights follow 50 per 320 of width, rounded and held between 50 and 150. A
    // width of 540 gives 84.375, so 84; 1080 gives 168.75, held to 150; 100 gives about 15.6,
    // raised to 50. Zero and negative widths stand for the screen's width.
    const Case cases[] = {
        {320.f, 50.f},
        {540.f, 84.f},
        {640.f, 100.f},
        {960.f, 150.f},
        {1080.f, 150.f},
        {100.f, 50.f},
        {-1.f, 84.f} /* the screen's 540 */,
        {0.f, 84.f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(net->GetAdaptiveBannerHeight(c.width), c.height) << "width " << c.width;
}

TEST_F(AdNetworkTest, BannerStripLiesAtItsEdgeOfTheSafeArea) {
    struct Case {
        const char* label;
        int width, height;
        Rect safe;
        AdViewPosition position;
        Rect expected;
    };
    // Rectangles are x, y, width and height, with y counted from the bottom. At the top y is the
    // safe area's upper edge less the height: 960 - 84 = 876, or 1840 - 150 = 1690 under the
    // notch. Centred gives (960 - 84) / 2 = 438.
    const Case cases[] = {
        {"bottom of a portrait phone",
         540,
         960,
         {0, 0, 540, 960},
         AdViewPosition::BottomCenter,
         {0, 0, 540, 84}},
        {"top of a portrait phone", 540, 960, {0, 0, 540, 960}, AdViewPosition::TopCenter, {0, 876, 540, 84}},
        {"top, below a notch",
         1080,
         1920,
         {0, 0, 1080, 1840},
         AdViewPosition::TopCenter,
         {0, 1690, 1080, 150}},
        {"bottom, above the home bar",
         1080,
         1920,
         {0, 60, 1080, 1860},
         AdViewPosition::BottomCenter,
         {0, 60, 1080, 150}},
        {"a small screen keeps the smallest height",
         300,
         500,
         {0, 0, 300, 500},
         AdViewPosition::BottomCenter,
         {0, 0, 300, 50}},
        {"centred", 540, 960, {0, 0, 540, 960}, AdViewPosition::Centered, {0, 438, 540, 84}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The size is set before the safe area, which is given in pixels of that screen.
        Screen::SetSize(c.width, c.height);
        ASSERT_TRUE(Screen::SetSafeArea(c.safe));
        net->CreateBanner("strip", c.position);
        net->ShowBanner("strip");
        Frame();
        const Rect layout = net->GetBannerLayout("strip");
        // The reported layout must match exactly, while the drawn strip below gets a tolerance of
        // 0.01 because its rectangle comes out of the canvas's float arithmetic.
        EXPECT_EQ(layout, c.expected);
        HouseBannerView* view = net->bannerView("strip");
        ASSERT_NE(view, nullptr);
        const Rect drawn = view->strip->ScreenRect();
        EXPECT_NEAR(drawn.x, layout.x, 0.01f);
        EXPECT_NEAR(drawn.y, layout.y, 0.01f);
        EXPECT_NEAR(drawn.width, layout.width, 0.01f);
        EXPECT_NEAR(drawn.height, layout.height, 0.01f);
        // The cases share one unit name, so each banner is destroyed, and given a frame to go,
        // before the next is created.
        net->DestroyBanner("strip");
        Frame();
    }
}

TEST_F(AdNetworkTest, BannerIsHiddenUntilShownAndGoesWhenDestroyed) {
    net->CreateBanner("b", AdViewPosition::BottomCenter);
    // Colour, placement and parameter are set before the load is answered and before the banner is
    // shown, so they must be kept on a hidden banner.
    net->SetBannerBackgroundColor("b", Color(0.1f, 0.2f, 0.3f));
    net->SetBannerPlacement("b", "lobby");
    net->SetBannerExtraParameter("b", "adaptive_banner", "true");
    HouseBannerView* view = net->bannerView("b");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->shown());
    EXPECT_EQ(view->background->color, Color(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(net->bannerPlacement("b"), "lobby");
    EXPECT_EQ(net->bannerExtraParameter("b", "adaptive_banner"), "true");
    Run(1.0 + kFrame);
    ASSERT_EQ(heard.Count("banner loaded"), 1);
    EXPECT_EQ(heard.Find("banner loaded")->placement, "lobby");
    EXPECT_FALSE(view->shown()) << "a load does not show the banner";
    EXPECT_TRUE(view->content->activeSelf()) << "the house banner is in the strip";

    net->ShowBanner("b");
    // Showing and hiding are checked without a frame in between: both take effect within the call,
    // while the click is looked for only after a frame.
    EXPECT_TRUE(view->shown());
    UIEventSystem* ev = UIEventSystem::Get();
    const Vector2 at = view->strip->ScreenRect().center();
    ev->PointerDown(at);
    ev->PointerUp(at);
    Frame();
    EXPECT_EQ(heard.Count("banner clicked"), 1);
    net->HideBanner("b");
    EXPECT_FALSE(view->shown());

    // From here on the view pointer must not be used, since the checks after the next frame expect
    // its objects to be gone.
    net->DestroyBanner("b");
    Frame();
    EXPECT_EQ(net->bannerView("b"), nullptr);
    EXPECT_EQ(net->GetBannerLayout("b"), Rect{});
    EXPECT_EQ(FindObjectOfType<HouseBannerView>(true), nullptr) << "its objects are gone";
}

TEST_F(AdNetworkTest, BannerDestroyedBeforeItsLoadHearsNothing) {
    AdNetworkSettings s = net->settings();
    // Nothing fills, so an answer that arrives can be counted as a failed load.
    s.fillPercent = 0.0;
    net->SetSettings(s);
    net->CreateBanner("b", AdViewPosition::TopCenter);
    Run(0.5);
    net->DestroyBanner("b");
    net->CreateBanner("b", AdViewPosition::TopCenter);
    // The first banner's answer would have been due at 1.0 s. The second was created at 0.5 s, so
    // its own is due at 1.5 s. At 1.1 s nothing may have been heard, and at 1.6 s exactly one
    // failure.
    Run(0.6);
    EXPECT_EQ(heard.Count("banner load failed"), 0) << "the first banner's answer went with it";
    Run(0.5);
    EXPECT_EQ(heard.Count("banner load failed"), 1);
    EXPECT_FALSE(net->bannerView("b")->content->activeSelf()) << "no fill: only the background shows";
}

// ---------------------------------------------------------------- the log

TEST_F(AdNetworkTest, LogNamesUnitsAndPlacementsButNeverTheWholeKey) {
    // The capture starts before the key is set, so anything logged by SetSdkKey itself is searched
    // too.
    LogCapture logs;
    const std::string key = "k3y-0f-the-g4me-acc0unt-Zq9X";
    net->SetSdkKey(key);
    net->SetUserId("player-42");
    net->SetWatched(false);
    LoadReady(true, "rewarded-unit");
    net->ShowRewardedAd("rewarded-unit", "double_coins");
    Run(11.0);
    // The lambda is called on the spot to pass a changed copy of the current settings. Only the
    // fill rate drops to zero, which makes the next load produce the "not filled" line.
    net->SetSettings([&] {
        AdNetworkSettings s = net->settings();
        s.fillPercent = 0.0;
        return s;
    }());
    net->LoadInterstitial("inter-unit");
    Run(1.1);
    bool keyShown = false;
    // Every captured line is searched, and one containing the whole key is enough to fail the
    // test.
    for (const LogLine& line : logs.lines()) keyShown |= line.text.find(key) != std::string::npos;
    EXPECT_FALSE(keyShown) << "the SDK key is a secret";
    EXPECT_TRUE(logs.Contains("Zq9X")) << "its last four characters tell keys apart";
    EXPECT_FALSE(logs.Contains("player-42"));
    EXPECT_TRUE(logs.Contains("loading rewarded \"rewarded-unit\""));
    EXPECT_TRUE(logs.Contains("rewarded \"rewarded-unit\" filled"));
    EXPECT_TRUE(logs.Contains("showing rewarded \"rewarded-unit\" at \"double_coins\""));
    // The text is left open after the reason, so the log may add more inside the brackets without
    // breaking the test.
    EXPECT_TRUE(logs.Contains("interstitial \"inter-unit\" not filled (NoFill"));
}

}  // namespace
