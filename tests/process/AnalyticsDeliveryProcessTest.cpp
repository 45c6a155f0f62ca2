// The analytics queue of the executable across a SIGKILL: what a run queued and never delivered
// (its collector was down) goes to the collector, over HTTPS with a certificate made for the test,
// exactly once when the next run starts; and with the collector up all along, a kill at any point
// loses nothing and sends again at most the one batch of each service that was on its way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "support/TestSupport.h"
#include "support/TlsCollector.h"

using namespace std::chrono_literals;

namespace {

struct QueuedEvent {
    std::string id;
    std::string service;
    int state = 0;
};

// The events of the data folder's store, read as another program would while the game runs.
std::vector<QueuedEvent> ReadStore(const std::string& dataDir) {
    std::vector<QueuedEvent> out;
    sqlite3* db = nullptr;
    const std::string file = dataDir + "/analytics.db";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT id, service, state FROM events ORDER BY seq", -1, &s, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW)
                out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                               reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                               sqlite3_column_int(s, 2)});
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// Waiting (0) or delivered (1): what the real services would keep. Dropped (2) ones are never sent.
std::set<std::string> Ids(const std::vector<QueuedEvent>& events, std::initializer_list<int> states) {
    std::set<std::string> out;
    for (const QueuedEvent& e : events)
        for (int s : states)
            if (e.state == s) out.insert(e.id);
    return out;
}

size_t Waiting(const std::vector<QueuedEvent>& events, const std::string& service) {
    size_t n = 0;
    for (const QueuedEvent& e : events) n += e.state == 0 && e.service == service;
    return n;
}

class AnalyticsDeliveryProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = dir.file("data");
        std::string why;
        ASSERT_TRUE(MakeTestCertificate(dir.path().string(), cert, key, why)) << why;
    }
    std::vector<std::string> Args(const std::string& collector, std::vector<std::string> more) const {
        std::vector<std::string> args = {"--headless", "--data-dir",     data, "--analytics-collector",
                                         collector,    "--analytics-ca", cert, "--log-level",
                                         "error"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Reads the game's output until `done` holds for the store; false after `limit`.
    template <typename Pred>
    bool RunUntil(GameProcess& game, Pred done, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            game.Drain(20ms);
            if (done(ReadStore(data))) return true;
        }
        return false;
    }
    // A run on the collector that takes what waits; ended with SIGTERM once every event of
    // `expected` is delivered and marked so in the store.
    void DeliverAll(TlsCollector& collector, const std::set<std::string>& expected) {
        GameProcess game;
        std::string why;
        ASSERT_TRUE(game.Start(Args(collector.address(), {"--seconds", "1000000"}), why)) << why;
        const bool delivered = RunUntil(
            game,
            [&](const std::vector<QueuedEvent>& store) {
                const std::set<std::string> done = Ids(store, {1});
                const auto counts = collector.idCounts();
                for (const std::string& id : expected)
                    if (!done.count(id) || !counts.count(id)) return false;
                return true;
            },
            90s);
        game.Signal(SIGTERM);
        int status = 0;
        EXPECT_TRUE(game.Wait(30s, status)) << DescribeStatus(status);
        ASSERT_TRUE(delivered) << collector.idCounts().size() << " of " << expected.size()
                               << " events reached the collector\n"
                               << game.err();
    }

    TempDir dir;
    std::string data, cert, key;
};

TEST_F(AnalyticsDeliveryProcessTest, WhatAKilledRunQueuedReachesTheCollectorOnceWithTheNextRun) {
    // The first run's collector is down: everything it sends waits in the store.
    const std::string down = "https://127.0.0.1:" + std::to_string(UnusedLocalPort());
    {
        GameProcess game;
        std::string why;
        ASSERT_TRUE(game.Start(Args(down, {"--autoplay", "3", "--seed", "11"}), why)) << why;
        const bool queued = RunUntil(
            game,
            [](const std::vector<QueuedEvent>& store) {
                return Waiting(store, "AppsFlyer") >= 6 && Waiting(store, "GameAnalytics") >= 8;
            },
            60s);
        game.Signal(SIGKILL);
        int status = 0;
        ASSERT_TRUE(game.Wait(30s, status));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << DescribeStatus(status);
        ASSERT_TRUE(queued) << "the run queued too little before its kill\n" << game.err();
    }
    const std::vector<QueuedEvent> afterKill = ReadStore(data);
    const std::set<std::string> queued = Ids(afterKill, {0});
    EXPECT_TRUE(Ids(afterKill, {1}).empty()) << "nothing was delivered to a collector that was down";
    std::printf("analytics delivery: %zu events queued by the killed run\n", queued.size());

    TlsCollector collector;
    std::string why;
    ASSERT_TRUE(collector.Start(cert, key, why)) << why;
    DeliverAll(collector, queued);
    const auto counts = collector.idCounts();
    for (const std::string& id : queued) EXPECT_EQ(counts.count(id) ? counts.at(id) : 0, 1) << id;
    for (const auto& [id, count] : counts) EXPECT_EQ(count, 1) << id << " came more than once";
}

TEST_F(AnalyticsDeliveryProcessTest, AKillAtAnyPointLosesNothingAndSendsAgainAtMostTheBatchOnItsWay) {
    TlsCollector collector;
    std::string why;
    ASSERT_TRUE(collector.Start(cert, key, why)) << why;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    {
        GameProcess game;
        ASSERT_TRUE(game.Start(Args(collector.address(), {"--autoplay", "3", "--seed", "12"}), why)) << why;
        // From the first event on (a slow start, under a sanitizer say, must not leave nothing to check).
        ASSERT_TRUE(RunUntil(
            game, [](const std::vector<QueuedEvent>& store) { return !store.empty(); }, 60s))
            << game.err();
        game.Drain(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 500)(random)));
        game.Signal(SIGKILL);
        int status = 0;
        ASSERT_TRUE(game.Wait(30s, status));
    }
    // A request the game finished writing before it died may still be on its way in.
    size_t requests = collector.requests();
    for (auto quiet = std::chrono::steady_clock::now() + 300ms; std::chrono::steady_clock::now() < quiet;) {
        std::this_thread::sleep_for(20ms);
        if (collector.requests() != requests) {
            requests = collector.requests();
            quiet = std::chrono::steady_clock::now() + 300ms;
        }
    }
    const size_t batchesBefore = collector.batches().size();
    const std::set<std::string> kept = Ids(ReadStore(data), {0, 1});
    ASSERT_FALSE(kept.empty());
    DeliverAll(collector, kept);

    // A batch whose answer the kill cut off is sent again; each event id tells the collector so.
    const auto batches = collector.batches();
    std::map<std::string, std::set<std::string>> firstRun;  // by service, ids of the killed run
    std::map<std::string, int> seen;
    std::map<std::string, std::set<std::string>> twice;
    for (size_t b = 0; b < batches.size(); ++b)
        for (const std::string& id : batches[b].ids) {
            if (++seen[id] == 2) twice[batches[b].path].insert(id);
            EXPECT_LE(seen[id], 2) << id;
        }
    for (const auto& [path, ids] : twice) {
        // Every one sent twice was in one batch of the killed run, the last of its service.
        const TlsCollector::Batch* last = nullptr;
        for (size_t b = 0; b < batchesBefore; ++b)
            if (batches[b].path == path) last = &batches[b];
        ASSERT_TRUE(last) << path;
        for (const std::string& id : ids)
            EXPECT_NE(std::find(last->ids.begin(), last->ids.end(), id), last->ids.end())
                << path << " " << id;
    }
    for (const std::string& id : kept) EXPECT_GE(seen[id], 1) << id << " never arrived";
    size_t again = 0;
    for (const auto& [path, ids] : twice) again += ids.size();
    std::printf("analytics delivery: %zu events kept, %zu batches before the kill, %zu sent again\n",
                kept.size(), batchesBefore, again);
}

}  // namespace
