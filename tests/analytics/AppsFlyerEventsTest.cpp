// The milestones sent straight to AppsFlyer: the first, fifth and tenth closed interstitial
// and granted reward, each under its own prefix, with the counters in the save; and the
// return two days after the first start, once per install.
#include <gtest/gtest.h>

#include "AnalyticsFakes.h"
#include "analytics/AmplitudeCatalogue.h"
#include "analytics/AppsFlyerEvents.h"
#include "platform/core/Core.h"
#include "platform/sdk/AdMediationEvents.h"
#include "platform/storage/Settings.h"

namespace {

using Calls = std::vector<std::string>;
// Raises ad events by hand and moves a fake clock to see which milestones reach AppsFlyer. NewRun
// replaces the engine and its components while the save, the clock and the fakes stay, so counters
// and recorded calls add up over several runs of one test. Tests tick a frame to start the
// listener, then act and compare Events() with the counters in the save.
constexpr std::int64_t kHour = 3600 * AmplitudeCatalogue::TicksPerSecond;
// In ticks, the unit of AmplitudeCatalogue::TicksPerSecond, like now and kHour, so the three can
// be added directly.
constexpr std::int64_t kFirstStart = 638'500'000'000'000'000;

class AppsFlyerEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.OpenInMemory();
        Settings::SetCurrent(&settings);
        // The first start is saved before NewRun builds the catalogue, so every run finds an
        // install that already has its starting day.
        settings.SetString("DataFirstStartGame", std::to_string(kFirstStart));
        NewRun();
    }
    void TearDown() override {
        engine.reset();
        Settings::SetCurrent(nullptr);
    }
    // A run of the game on the same save: the catalogue on the test's clock, then the listener.
    void NewRun() {
        // Emptied first on purpose: a plain assignment would build the new engine while the old
        // one was still alive.
        engine.reset();
        engine = std::make_unique<Engine>();
        // Registered again for each run, because the engine is a new one while the fakes are the
        // same objects.
        CurrentServices().Register<IAppsFlyer>(&af);
        CurrentServices().Register<IGameAnalytics>(&ga);
        BuildScope scope;
        auto* catalogue = GameObject::Create("AmplitudeManager")->AddComponent<AmplitudeCatalogue>();
        // Reads the fixture's now at each call, so a test moves the clock by setting now before
        // its run ticks.
        catalogue->localNow = [this] { return now; };
        listener = GameObject::Create("AppsFlyerEvents")->AddComponent<AppsFlyerEvents>();
    }
    void Frame() { engine->Tick(1.f / 60.f); }
    AdMediationEvents& ads() { return AdMediationEvents::Current(); }
    void InterstitialClosed() { ads().OnInterstitialHiddenEvent.Raise("i", AdInfo{}); }
    void RewardGranted() { ads().OnRewardedAdReceivedRewardEvent.Raise("r", AdReward{"coins", 1}, AdInfo{}); }
    // Keeps only texts that begin with "SendEvent(", which leaves out other AppsFlyer calls.
    // Nothing clears af.calls, so the result covers all runs of the test.
    Calls Events() const {
        Calls out;
        for (const std::string& c : af.calls)
            if (c.rfind("SendEvent(", 0) == 0) out.push_back(c);
        return out;
    }

    Settings settings;
    std::unique_ptr<Engine> engine;
    FakeAppsFlyer af;
    FakeGameAnalytics ga;
    AppsFlyerEvents* listener = nullptr;
    std::int64_t now = kFirstStart;
};

TEST_F(AppsFlyerEventsTest, InterstitialsCountUnderTheRewardedPrefixAtOneFiveAndTen) {
    Frame();
    InterstitialClosed();
    EXPECT_EQ(Events(), Calls{"SendEvent(rv_viewedx1,{})"});
    EXPECT_EQ(settings.SavedInt("InterstitialWatchedTimes"), std::nullopt) << "an in-memory save has no file";
    EXPECT_EQ(settings.GetInt("InterstitialWatchedTimes"), 1);
    InterstitialClosed();
    EXPECT_EQ(Events().size(), 1u) << "the second sends nothing";
    EXPECT_EQ(settings.GetInt("InterstitialWatchedTimes"), 2);
    // Two are already closed, so the loop brings the count to 11: the fifth and the tenth send,
    // the eleventh only counts.
    for (int i = 3; i <= 11; ++i) InterstitialClosed();
    EXPECT_EQ(Events(), (Calls{"SendEvent(rv_viewedx1,{})", "SendEvent(rv_viewedx5,{})",
                               "SendEvent(rv_viewedx10,{})"}));
    EXPECT_EQ(settings.GetInt("InterstitialWatchedTimes"), 11) << "the count goes on past the last milestone";
}

TEST_F(AppsFlyerEventsTest, RewardsCountUnderTheInterstitialPrefixOnlyWhenGranted) {
    Frame();
    // Closing the video and granting the reward are separate events, and only the second moves the
    // counter.
    ads().OnRewardedAdHiddenEvent.Raise("r", AdInfo{});
    EXPECT_TRUE(Events().empty()) << "a video closed without its reward does not count";
    EXPECT_FALSE(settings.HasKey("RewardWatchedTimes"));
    for (int i = 1; i <= 11; ++i) RewardGranted();
    EXPECT_EQ(Events(), (Calls{"SendEvent(int_viewedx1,{})", "SendEvent(int_viewedx5,{})",
                               "SendEvent(int_viewedx10,{})"}));
    EXPECT_EQ(settings.GetInt("RewardWatchedTimes"), 11);
    // The default -1 tells a counter that was never written from one that stands at 0.
    EXPECT_EQ(settings.GetInt("InterstitialWatchedTimes", -1), -1) << "each kind has its own counter";
}

TEST_F(AppsFlyerEventsTest, TheCountersCarryOverToTheNextRun) {
    // With 4 in the save, one more reward makes 5, so the fifth milestone goes out and the first
    // does not.
    settings.SetInt("RewardWatchedTimes", 4);
    Frame();
    RewardGranted();
    EXPECT_EQ(Events(), Calls{"SendEvent(int_viewedx5,{})"});
}

TEST_F(AppsFlyerEventsTest, ADisabledListenerHearsNothing) {
    Frame();
    listener->SetEnabled(false);
    InterstitialClosed();
    EXPECT_TRUE(Events().empty());
    listener->SetEnabled(true);
    // This sends the first milestone, which shows that the interstitial closed while disabled was
    // not counted; had it been, this would be the second and send nothing.
    InterstitialClosed();
    EXPECT_EQ(Events(), Calls{"SendEvent(rv_viewedx1,{})"});
}

TEST_F(AppsFlyerEventsTest, TheReturnTwoDaysAfterTheFirstStartIsSentOnceAnInstall) {
    // Whole days count: 47 hours make one day, 48 make two. The clock is set before NewRun, and
    // the frame then gives the listener its start.
    now = kFirstStart + 47 * kHour;
    NewRun();
    Frame();
    EXPECT_TRUE(Events().empty()) << "47 hours are one day";
    EXPECT_FALSE(settings.HasKey("Day2Return"));

    now = kFirstStart + 48 * kHour;
    NewRun();
    Frame();
    EXPECT_EQ(Events(), Calls{"SendEvent(returning_day_2,{})"});
    EXPECT_EQ(settings.GetInt("Day2Return"), 1);

    // 100 hours are past the second day too, but Day2Return is in the save. Events() still holds
    // the one call from the run before, hence a size of 1 and not 0.
    now = kFirstStart + 100 * kHour;
    NewRun();
    Frame();
    EXPECT_EQ(Events().size(), 1u) << "never again on this install";
}

TEST_F(AppsFlyerEventsTest, ASecondListenerRemovesItselfAndCountsNothing) {
    AppsFlyerEvents* second = GameObject::Create("More")->AddComponent<AppsFlyerEvents>();
    // The Ref turns false once its component is gone, which a plain pointer could not show. The
    // frame gives the second listener the chance to remove itself.
    Ref<AppsFlyerEvents> ref = second;
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(AppsFlyerEvents::Instance.Is(listener));
    InterstitialClosed();
    EXPECT_EQ(Events().size(), 1u) << "one count per closed interstitial";
    EXPECT_EQ(settings.GetInt("InterstitialWatchedTimes"), 1);
}

}  // namespace
