// The analytics stand-ins' queue and delivery: every event kept in the event store at once,
// sent in batches as each real SDK sends (GameAnalytics every 8 s, at most 500; AppsFlyer one
// event a request), tried again later and later while the collector is down, kept across a
// restart, refused batches set aside, and an HTTPS collector checked against its certificate.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/core/Core.h"
#include "platform/json/Json.h"
#include "platform/sdk/AppsFlyerClient.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "platform/sdk/GameAnalyticsClient.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"
#include "support/TlsCollector.h"

namespace {

using namespace std::chrono_literals;

// Answers batches as scripted (200 once the script is spent) and keeps what it was sent.
class ScriptedTransport final : public ICollectorTransport {
public:
    CollectorResponse Post(const CollectorRequest& request, const std::function<bool()>&) override {
        std::lock_guard lock(mutex);
        requests.push_back(request);
        if (script.empty()) return {200, ""};
        CollectorResponse r = script.front();
        script.pop_front();
        return r;
    }
    std::vector<std::string> Ids(size_t request) {
        std::lock_guard lock(mutex);
        std::vector<std::string> ids;
        JsonDocument doc;
        std::string error;
        if (request < requests.size() && ParseJson(requests[request].body, doc, error)) {
            JsonValue events = doc.Root().Member("events");
            for (size_t i = 0; i < events.Size(); ++i) ids.push_back(events[i].Member("id").AsString());
        }
        return ids;
    }
    size_t Count() {
        std::lock_guard lock(mutex);
        return requests.size();
    }

    std::mutex mutex;
    std::deque<CollectorResponse> script;
    std::vector<CollectorRequest> requests;
};

class AnalyticsDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.OpenInMemory();
        Settings::SetCurrent(&settings);
        MakeEngine();
    }
    void TearDown() override {
        engine.reset();
        Settings::SetCurrent(nullptr);
    }
    void MakeEngine() {
        // The old engine goes first: a new one is the current engine from its creation on.
        engine.reset();
        engine = std::make_unique<Engine>();
        transport = std::make_shared<ScriptedTransport>();
    }
    DesktopAnalytics& analytics() { return engine->GetSystem<DesktopAnalytics>(); }
    void UseCollector(const std::string& address = "https://collector.test", const std::string& ca = "") {
        AnalyticsServiceSettings s;
        s.collector = address;
        s.caFile = ca;
        analytics().SetSettings(s);
        analytics().SetTransport(transport);
    }
    IGameAnalytics& ga() { return GameAnalytics::Current(); }
    IAppsFlyer& appsFlyer() {
        IAppsFlyer& af = AppsFlyer::Current();
        af.InitSdk("key", "app", nullptr);
        af.StartSdk();
        return af;
    }
    void Frame() { engine->Tick(1.f / 60.f); }
    // Frames until a batch of the service is in flight; false after `limit` seconds of engine time.
    bool RunUntilSending(AnalyticsService s, double limit = 600.0) {
        const double end = Time::realtimeSinceStartup() + limit;
        while (!analytics().sending(s)) {
            if (Time::realtimeSinceStartup() > end) return false;
            Frame();
        }
        return true;
    }
    // Lets the worker finish the batch in flight and one frame take its answer, so the engine's
    // clock moves one frame whatever the worker's speed. That frame may send the next batch.
    bool AwaitAnswer(AnalyticsService s) {
        if (!analytics().sending(s)) return false;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (engine->mainThread().pending() == 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        Frame();
        return true;
    }
    size_t CountState(AnalyticsService s, StoredEvent::State state) {
        size_t n = 0;
        for (const StoredEvent& e : analytics().store().All(s)) n += e.state == state;
        return n;
    }

    Settings settings;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<ScriptedTransport> transport;
};

TEST_F(AnalyticsDeliveryTest, GameAnalyticsSendsEveryEightSecondsAtMostFiveHundredAtATime) {
    ga().Initialize();
    for (int i = 0; i < 1200; ++i) ga().NewDesignEvent("Level Started");
    // No collector: the batches are only marked delivered, on the service's own schedule.
    struct Step {
        double runTo;
        size_t waiting;
    };
    for (const Step step :
         {Step{7.9, 1200}, Step{8.1, 700}, Step{16.0, 700}, Step{16.2, 200}, Step{24.3, 0}}) {
        engine->RunFor(step.runTo - Time::realtimeSinceStartup());
        EXPECT_EQ(analytics().waiting(AnalyticsService::GameAnalytics), step.waiting)
            << "at " << step.runTo << " s";
        // Oldest first: what is still waiting is the newest.
        const auto all = analytics().store().All(AnalyticsService::GameAnalytics);
        for (size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(all[i].state == StoredEvent::State::Waiting, i >= all.size() - step.waiting)
                << "event " << i << " at " << step.runTo << " s";
    }
    EXPECT_EQ(analytics().batchesSent(AnalyticsService::GameAnalytics), 3);
    EXPECT_EQ(CountState(AnalyticsService::GameAnalytics, StoredEvent::State::Delivered), 1200u);
    EXPECT_EQ(transport->Count(), 0u);
}

TEST_F(AnalyticsDeliveryTest, AppsFlyerPostsEachEventOnItsOwnAtOnce) {
    UseCollector();
    IAppsFlyer& af = appsFlyer();
    af.SendEvent("Level Started", {{"Level", "0"}});
    af.SendEvent("Level Finished", {{"Level", "0"}});
    // The start's launch, then each event in the order sent.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(RunUntilSending(AnalyticsService::AppsFlyer, 1.0)) << "request " << i;
        ASSERT_TRUE(AwaitAnswer(AnalyticsService::AppsFlyer));
    }
    ASSERT_EQ(transport->Count(), 3u);
    std::vector<std::string> events;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(transport->Ids(i).size(), 1u);
        JsonDocument doc;
        std::string error;
        ASSERT_TRUE(ParseJson(transport->requests[i].body, doc, error)) << error;
        events.push_back(doc.Root().Member("events")[0].Member("event").AsString());
        EXPECT_EQ(transport->requests[i].url, "https://collector.test/appsflyer");
    }
    EXPECT_EQ(events, (std::vector<std::string>{"launch", "Level Started", "Level Finished"}));
    EXPECT_EQ(analytics().waiting(AnalyticsService::AppsFlyer), 0u);
}

TEST_F(AnalyticsDeliveryTest, ACollectorThatIsDownIsTriedLaterAndLaterAndGetsTheSameEventsOnce) {
    UseCollector();
    for (int i = 0; i < 3; ++i) transport->script.push_back({0, "Couldn't connect to server"});
    transport->script.push_back({503, ""});
    ga().Initialize();
    for (int i = 0; i < 10; ++i) ga().NewDesignEvent("Button Play");

    LogCapture log;
    for (const char* delay :
         {"next try in 8 s", "next try in 16 s", "next try in 32 s", "next try in 64 s"}) {
        ASSERT_TRUE(RunUntilSending(AnalyticsService::GameAnalytics));
        ASSERT_TRUE(AwaitAnswer(AnalyticsService::GameAnalytics));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, delay)) << delay;
        EXPECT_EQ(analytics().waiting(AnalyticsService::GameAnalytics), 10u) << "nothing is lost meanwhile";
    }
    EXPECT_TRUE(log.Contains("HTTP 503"));
    ASSERT_TRUE(RunUntilSending(AnalyticsService::GameAnalytics));
    ASSERT_TRUE(AwaitAnswer(AnalyticsService::GameAnalytics));
    EXPECT_EQ(analytics().waiting(AnalyticsService::GameAnalytics), 0u);
    EXPECT_EQ(CountState(AnalyticsService::GameAnalytics, StoredEvent::State::Delivered), 10u);

    ASSERT_EQ(transport->Count(), 5u);
    // Every attempt carries the same ten events, by id: a collector can count each once.
    const std::vector<std::string> first = transport->Ids(0);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 10u);
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(transport->Ids(i), first) << "attempt " << i + 1;

    engine->RunFor(40.0);
    EXPECT_EQ(transport->Count(), 5u) << "a delivered batch is not sent again";
}

TEST_F(AnalyticsDeliveryTest, TheRetryDelayStopsGrowingAtItsLongest) {
    UseCollector();
    BatchPolicy p = analytics().policy(AnalyticsService::AppsFlyer);
    p.firstRetry = 100.0;
    p.longestRetry = 300.0;
    analytics().SetPolicy(AnalyticsService::AppsFlyer, p);
    for (int i = 0; i < 4; ++i) transport->script.push_back({0, "timeout"});
    LogCapture log;
    appsFlyer();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(RunUntilSending(AnalyticsService::AppsFlyer, 400.0));
        ASSERT_TRUE(AwaitAnswer(AnalyticsService::AppsFlyer));
    }
    EXPECT_EQ(log.Count("next try in 100 s"), 1);
    EXPECT_EQ(log.Count("next try in 200 s"), 1);
    EXPECT_EQ(log.Count("next try in 300 s"), 2);
}

TEST_F(AnalyticsDeliveryTest, ABatchTheCollectorRefusesIsSetAsideAndNotSentAgain) {
    UseCollector();
    transport->script.push_back({400, ""});
    LogCapture log;
    appsFlyer();
    ASSERT_TRUE(RunUntilSending(AnalyticsService::AppsFlyer, 1.0));
    ASSERT_TRUE(AwaitAnswer(AnalyticsService::AppsFlyer));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused 1 event (HTTP 400)"));
    EXPECT_EQ(CountState(AnalyticsService::AppsFlyer, StoredEvent::State::Refused), 1u);
    engine->RunFor(30.0);
    EXPECT_EQ(transport->Count(), 1u);
}

TEST_F(AnalyticsDeliveryTest, UndeliveredEventsOutliveTheRunAndGoOutWithTheNextOne) {
    TempDir dir;
    analytics().OpenFolder(dir.path().string());
    UseCollector();
    transport->script.push_back({0, "Couldn't connect to server"});
    ga().Initialize();
    for (int i = 0; i < 5; ++i) ga().NewDesignEvent("Lobby Loaded");
    ASSERT_TRUE(RunUntilSending(AnalyticsService::GameAnalytics));
    ASSERT_TRUE(AwaitAnswer(AnalyticsService::GameAnalytics));
    const std::vector<std::string> tried = transport->Ids(0);
    ASSERT_EQ(tried.size(), 5u);

    // The next run, on the same folder, with the collector back.
    MakeEngine();
    analytics().OpenFolder(dir.path().string());
    UseCollector();
    EXPECT_EQ(analytics().waiting(AnalyticsService::GameAnalytics), 5u);
    ASSERT_TRUE(RunUntilSending(AnalyticsService::GameAnalytics));
    ASSERT_TRUE(AwaitAnswer(AnalyticsService::GameAnalytics));
    EXPECT_EQ(transport->Ids(0), tried);
    EXPECT_EQ(CountState(AnalyticsService::GameAnalytics, StoredEvent::State::Delivered), 5u);
}

TEST_F(AnalyticsDeliveryTest, BatchesReachAnHttpsCollectorCheckedAgainstItsCertificate) {
    TempDir dir;
    std::string cert, key, why;
    ASSERT_TRUE(MakeTestCertificate(dir.path().string(), cert, key, why)) << why;
    TlsCollector collector;
    ASSERT_TRUE(collector.Start(cert, key, why)) << why;
    AnalyticsServiceSettings s;
    s.collector = collector.address();
    s.caFile = cert;
    analytics().SetSettings(s);

    IAppsFlyer& af = appsFlyer();
    af.SendEvent("Game Started", {{"Days since install", "D0"}});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(RunUntilSending(AnalyticsService::AppsFlyer, 1.0));
        ASSERT_TRUE(AwaitAnswer(AnalyticsService::AppsFlyer));
    }
    EXPECT_EQ(analytics().waiting(AnalyticsService::AppsFlyer), 0u);
    const auto batches = collector.batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1].path, "/appsflyer");
    EXPECT_NE(batches[1].body.find("\"Game Started\""), std::string::npos);
    for (const auto& [id, count] : collector.idCounts()) EXPECT_EQ(count, 1) << id;
}

TEST_F(AnalyticsDeliveryTest, ACollectorWhoseCertificateIsNotTrustedGetsNothing) {
    TempDir dir, other;
    std::string cert, key, otherCert, otherKey, why;
    ASSERT_TRUE(MakeTestCertificate(dir.path().string(), cert, key, why)) << why;
    ASSERT_TRUE(MakeTestCertificate(other.path().string(), otherCert, otherKey, why)) << why;
    TlsCollector collector;
    ASSERT_TRUE(collector.Start(cert, key, why)) << why;
    AnalyticsServiceSettings s;
    s.collector = collector.address();
    s.caFile = otherCert;
    analytics().SetSettings(s);
    LogCapture log;
    appsFlyer();
    ASSERT_TRUE(RunUntilSending(AnalyticsService::AppsFlyer, 1.0));
    ASSERT_TRUE(AwaitAnswer(AnalyticsService::AppsFlyer));
    EXPECT_TRUE(collector.batches().empty());
    EXPECT_EQ(analytics().waiting(AnalyticsService::AppsFlyer), 1u)
        << "the event waits for a collector it trusts";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "did not take 1 event"));
}

TEST_F(AnalyticsDeliveryTest, AStoreThatIsNoStoreIsMovedAsideAndANewOneStarts) {
    TempDir dir;
    const std::string file = dir.file(AnalyticsEventStore::DefaultFileName);
    { std::ofstream(file) << "not a database, only text that happens to sit here"; }
    LogCapture log;
    analytics().OpenFolder(dir.path().string());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is no event store"));
    ga().Initialize();
    ga().NewDesignEvent("Lobby Loaded");
    EXPECT_EQ(analytics().store().All().size(), 1u);
    EXPECT_EQ(analytics().store().path(), file);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        aside += entry.path().filename().string().rfind("analytics.db.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 1);
}

TEST_F(AnalyticsDeliveryTest, TheStoreKeepsEachEventWithItsParametersInOrderAndTheInstallId) {
    GameAnalytics::Current().SetCustomId("Marlo_abc");
    ga().Initialize();
    ga().NewProgressionEvent(GAProgressionStatus::Start, {"Level Started", "0", "Alien"}, 12);
    const auto all = analytics().store().All(AnalyticsService::GameAnalytics);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].kind, "progression");
    EXPECT_EQ(all[0].event, "Start:Level Started:0:Alien");
    EXPECT_EQ(all[0].installId, "Marlo_abc");
    EXPECT_EQ(all[0].Params(), (EventParams{{"status", "Start"},
                                            {"progression01", "Level Started"},
                                            {"progression02", "0"},
                                            {"progression03", "Alien"},
                                            {"score", "12"}}));
    EXPECT_GT(all[0].timeMs, 0);
    EXPECT_EQ(all[0].id.size(), 36u);
}

}  // namespace
