// The boot scene's analytics: the hub with its three sources over the desktop stand-ins, the
// catalogue and the milestone listener, all kept across scene loads; the run's start reaches
// every service.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "analytics/AmplitudeCatalogue.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/AppsFlyerEvents.h"
#include "analytics/FirebaseAnalyticsSource.h"
#include "content/GameScenes.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "support/GameFixture.h"

namespace {

using namespace std::chrono_literals;

// No fakes are registered here, so the scene runs over the desktop services, and the test reads
// what arrived from their event store.
class AnalyticsBootTest : public GameFixture {};

TEST_F(AnalyticsBootTest, TheBootSceneStartsTheHubTheCatalogueAndTheMilestonesForTheRun) {
    content::RegisterGameScenes(config);
    ASSERT_TRUE(engine->LoadSceneNow(content::BootScene));
    // The run-start event leaves one frame after the catalogue's own start, so at least two frames
    // have to pass before the store can hold it.
    for (int i = 0; i < 3; ++i) Frame();

    AnalyticsManager* hub = AnalyticsManager::Instance.get();
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->allTypes, (std::vector<AnalyticsSourceType>{AnalyticsSourceType::AppsFlyer,
                                                               AnalyticsSourceType::GameAnalytics,
                                                               AnalyticsSourceType::Firebase}));
    EXPECT_EQ(hub->crossPromoImpressionTargets, hub->allTypes);
    // Instance is typed as the base class, so the cast is what proves that the boot scene placed
    // the catalogue itself.
    ASSERT_TRUE(dynamic_cast<AmplitudeCatalogue*>(AmplitudeManager::Instance.get()));
    EXPECT_TRUE(AppsFlyerEvents::Instance);
    // Objects in the persistent scene are kept when another scene loads, which the lobby check at
    // the end relies on.
    for (const Component* c : std::initializer_list<const Component*>{hub, AmplitudeManager::Instance.get(),
                                                                      AppsFlyerEvents::Instance.get()})
        EXPECT_EQ(c->gameObject().scene(), &engine->persistentScene()) << c->gameObject().name;

    AnalyticsEventStore& store = DesktopAnalytics::Current().store();
    // Adds one for each stored event with exactly this name, so the progression, stored as
    // "Start:Game Started:D0", is not counted with the design event.
    const auto gameStarted = [&](AnalyticsService s) {
        int n = 0;
        for (const StoredEvent& e : store.All(s)) n += e.event == "Game Started";
        return n;
    };
    EXPECT_EQ(gameStarted(AnalyticsService::AppsFlyer), 1);
    EXPECT_EQ(gameStarted(AnalyticsService::GameAnalytics), 1) << "the design event";
    bool progression = false;
    for (const StoredEvent& e : store.All(AnalyticsService::GameAnalytics))
        progression = progression || e.event == "Start:Game Started:D0";
    EXPECT_TRUE(progression) << "and the catalogue's own progression";

    // Firebase hears what comes once its check, on a worker, has passed.
    auto* firebase = hub->GetComponent<FirebaseAnalyticsSource>();
    // The wait uses real time, because the check runs on a worker and not on frames. The limit
    // makes a check that hangs fail the test instead of blocking it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!firebase->initialized() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(firebase->initialized());
    // Whether the run's own start reached Firebase depends on how soon the worker finished, so the
    // test compares with the count before and not with a fixed number.
    const int before = gameStarted(AnalyticsService::Firebase);
    AnalyticsManager::Instance->RecordDesignEvent("Game Started");
    EXPECT_EQ(gameStarted(AnalyticsService::Firebase), before + 1);

    // The lobby loads at the start: everything is still there, once.
    engine->RunFor(1.0);
    EXPECT_TRUE(AnalyticsManager::Instance.Is(hub));
    EXPECT_EQ(FindObjectsOfType<AnalyticsManager>().size(), 1u);
    // The event sent above named no targets and so went to all the sources. With the run's start
    // that makes two; a third would mean that the lobby's load had started the run again.
    EXPECT_EQ(gameStarted(AnalyticsService::AppsFlyer), 2) << "the run's start and the one sent here";
}

}  // namespace
