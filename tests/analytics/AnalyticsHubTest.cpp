// The hub's fan-out: the sources found on its object in their order, each call to the
// targets it names or to all when it names none, cross-promotion to the scene's lists or
// all, and the newest hub replacing an older one.
#include <gtest/gtest.h>

#include "AnalyticsFakes.h"
#include "analytics/AnalyticsManager.h"
#include "platform/core/Core.h"

namespace {

using Log = std::vector<std::string>;
using T = AnalyticsSourceType;

// The sources of a test write into one `log`, so its lines show which source was reached and in
// which order. Each test has its own engine, so no hub is left over from another.
class AnalyticsHubTest : public ::testing::Test {
protected:
    // A hub with sources of these types, in this order; started at the next frame.
    AnalyticsManager* MakeHub(std::initializer_list<T> types, std::vector<T> impressions = {},
                              std::vector<T> clicks = {}) {
        // Inside the scope the hub's lists and each source's type and log are filled in before the
        // components wake. The sources are added in the order of `types`, which is the order the
        // hub finds them in.
        BuildScope scope;
        GameObject* go = GameObject::Create("AnalyticsManager");
        auto* hub = go->AddComponent<AnalyticsManager>();
        hub->crossPromoImpressionTargets = std::move(impressions);
        hub->crossPromoAttributionTargets = std::move(clicks);
        for (T type : types) {
            auto* source = go->AddComponent<RecordingSource>();
            source->type = type;
            source->log = &log;
        }
        return hub;
    }
    void Frame() { engine.Tick(1.f / 60.f); }

    Engine engine;
    Log log;
};

// The types are given in a different order from the other tests, so the expected order must come
// from the components on the object and not from a fixed list in the hub.
TEST_F(AnalyticsHubTest, AtStartTheSourcesAreFoundAndInitialisedInTheirOrder) {
    AnalyticsManager* hub = MakeHub({T::GameAnalytics, T::Firebase, T::AppsFlyer});
    EXPECT_FALSE(AnalyticsManager::Instance) << "the hub takes its place when it starts";
    // Instance is still empty just before this frame; calls made between building a hub and its
    // first frame would reach no source.
    Frame();
    EXPECT_TRUE(AnalyticsManager::Instance.Is(hub));
    EXPECT_EQ(hub->allTypes, (std::vector<T>{T::GameAnalytics, T::Firebase, T::AppsFlyer}));
    EXPECT_EQ(hub->sourceList.size(), 3u);
    EXPECT_EQ(hub->sourceDict.size(), 3u);
    EXPECT_EQ(log, (Log{"GameAnalytics.Init()", "Firebase.Init()", "AppsFlyer.Init()"}));
}

TEST_F(AnalyticsHubTest, EmptyCrossPromotionListsSendToAllSourcesInTheirOrder) {
    AnalyticsManager* hub = MakeHub({T::AppsFlyer, T::GameAnalytics, T::Firebase});
    Frame();
    EXPECT_EQ(hub->crossPromoImpressionTargets, hub->allTypes) << "an empty list becomes every type";
    // Removes the Init lines written at the start, so that what follows holds just the calls under
    // test.
    log.clear();
    AnalyticsManager::Instance->RecordCrossPromoImpression("app", "c1");
    AnalyticsManager::Instance->AttributeAndOpenStore("app", "c2");
    EXPECT_EQ(log,
              (Log{"AppsFlyer.RecordCrossPromoImpression(app,c1)",
                   "GameAnalytics.RecordCrossPromoImpression(app,c1)",
                   "Firebase.RecordCrossPromoImpression(app,c1)", "AppsFlyer.AttributeAndOpenStore(app,c2)",
                   "GameAnalytics.AttributeAndOpenStore(app,c2)", "Firebase.AttributeAndOpenStore(app,c2)"}));
}

TEST_F(AnalyticsHubTest, CrossPromotionListsOfTheSceneAreKeptInTheirOrder) {
    // The impression list names Firebase first although its component was added last, so the calls
    // must follow the list. GameAnalytics is in neither list and hears nothing, even though its
    // source is there.
    MakeHub({T::AppsFlyer, T::GameAnalytics, T::Firebase}, {T::Firebase, T::AppsFlyer}, {T::AppsFlyer});
    Frame();
    log.clear();
    AnalyticsManager::Instance->RecordCrossPromoImpression("app", "c1");
    AnalyticsManager::Instance->AttributeAndOpenStore("app", "c1");
    EXPECT_EQ(log, (Log{"Firebase.RecordCrossPromoImpression(app,c1)",
                        "AppsFlyer.RecordCrossPromoImpression(app,c1)",
                        "AppsFlyer.AttributeAndOpenStore(app,c1)"}));
}

// `expected` holds just the names of the sources; the test adds the call's text to each one.
struct TargetCase {
    const char* label;
    std::vector<T> targets;
    Log expected;
};

class HubTargetTest : public AnalyticsHubTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(HubTargetTest, EachCallGoesToItsTargetsOrToAll) {
    MakeHub({T::AppsFlyer, T::GameAnalytics, T::Firebase});
    Frame();
    log.clear();
    const TargetCase& c = GetParam();
    AnalyticsManager::Instance->RecordDesignEvent("Button Play", EventParams{{"Level", "2"}}, c.targets);
    Log expected;
    for (const std::string& who : c.expected)
        expected.push_back(who + ".RecordDesignEvent(Button Play,{Level=2})");
    EXPECT_EQ(log, expected);

    // The same rule for the other three.
    log.clear();
    AnalyticsManager::Instance->RecordResourceEvent("coins", -25.f, "shop", "skin", c.targets);
    AnalyticsManager::Instance->RecordProgressionEvent("Level1", std::nullopt, c.targets);
    AnalyticsManager::Instance->RecordErrorEvent("oops", c.targets);
    // Counting is enough here, as the order was compared above. With no targets three calls reach
    // three sources, which makes 9 lines; with Firebase alone there are 3.
    EXPECT_EQ(log.size(), 3 * c.expected.size());
}

// The first case fixes the meaning of an empty target list: it stands for all sources, not for
// none. In the last case the targets are in the reverse of the components' order, and the calls
// follow the targets.
INSTANTIATE_TEST_SUITE_P(Targets, HubTargetTest,
                         ::testing::Values(TargetCase{"None", {}, {"AppsFlyer", "GameAnalytics", "Firebase"}},
                                           TargetCase{"FirebaseOnly", {T::Firebase}, {"Firebase"}},
                                           TargetCase{"InTheListsOrder",
                                                      {T::GameAnalytics, T::AppsFlyer},
                                                      {"GameAnalytics", "AppsFlyer"}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnalyticsHubTest, ATargetWithoutASourceIsSkippedAndSaidOnce) {
    MakeHub({T::AppsFlyer, T::Firebase});
    Frame();
    log.clear();
    LogCapture capture;
    // Three sends with two unserved targets make six misses, but each type is reported one time,
    // not once per call. Firebase stands last in the list and still gets all three, so a miss does
    // not end the loop.
    for (int i = 0; i < 3; ++i)
        AnalyticsManager::Instance->RecordDesignEvent("x", std::nullopt,
                                                      {T::Amplitude, T::GameAnalytics, T::Firebase});
    EXPECT_EQ(log, (Log{"Firebase.RecordDesignEvent(x,none)", "Firebase.RecordDesignEvent(x,none)",
                        "Firebase.RecordDesignEvent(x,none)"}));
    EXPECT_EQ(capture.Count("no source serves Amplitude"), 1);
    EXPECT_EQ(capture.Count("no source serves GameAnalytics"), 1);
}

TEST_F(AnalyticsHubTest, ASecondSourceOfTheSameServiceIsLeftOut) {
    // Opened before the hub is built, because the warning comes when the hub gathers its sources.
    LogCapture capture;
    AnalyticsManager* hub = MakeHub({T::AppsFlyer, T::AppsFlyer});
    Frame();
    EXPECT_EQ(hub->sourceList.size(), 1u);
    // The source left out is not initialised either: two were added, but one Init line is written.
    EXPECT_EQ(log, Log{"AppsFlyer.Init()"});
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "a second AppsFlyer source"));
}

TEST_F(AnalyticsHubTest, TheNewestHubDestroysTheOlderOnesObject) {
    AnalyticsManager* first = MakeHub({T::AppsFlyer});
    Frame();
    Ref<GameObject> firstObject = &first->gameObject();
    // Building the second hub changes nothing yet. It replaces the first when it starts in the
    // frame below, and the older object is destroyed in that same frame.
    AnalyticsManager* second = MakeHub({T::Firebase});
    Frame();
    EXPECT_FALSE(firstObject) << "the older hub's object is gone";
    EXPECT_TRUE(AnalyticsManager::Instance.Is(second));
    log.clear();
    AnalyticsManager::Instance->RecordDesignEvent("x");
    // A single line, from Firebase: the older hub's AppsFlyer source no longer hears anything,
    // although it was given the same log.
    EXPECT_EQ(log, Log{"Firebase.RecordDesignEvent(x,none)"});
}

TEST_F(AnalyticsHubTest, WithNoHubTheCallsAreTakenQuietly) {
    EXPECT_FALSE(AnalyticsManager::Instance);
    // Instance may be called through even when it is empty, so callers need no check of their own;
    // the call simply has no effect.
    AnalyticsManager::Instance->RecordDesignEvent("x");
    AnalyticsManager::Instance->RecordCrossPromoImpression("a", "b");
    EXPECT_TRUE(log.empty());
}

}  // namespace
