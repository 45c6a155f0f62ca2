// The worker pool: accepted jobs run once each, off the main thread, before Shutdown
// returns; later ones are refused; results come back to the frame through the queue.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/WorkerPool.h"

namespace {

TEST(WorkerPoolTest, EveryAcceptedJobRunsOnceOffTheCallersThreadBeforeShutdownReturns) {
    constexpr int kJobs = 200;
    WorkerPool pool(2);
    EXPECT_EQ(pool.threadCount(), 0) << "no thread before the first job";
    std::mutex mutex;
    std::vector<int> runs(kJobs, 0);
    std::set<std::thread::id> threads;
    for (int i = 0; i < kJobs; ++i)
        ASSERT_TRUE(pool.Run([&, i] {
            std::lock_guard lock(mutex);
            ++runs[i];
            threads.insert(std::this_thread::get_id());
        }));
    pool.Shutdown();
    EXPECT_EQ(runs, std::vector<int>(kJobs, 1));
    EXPECT_LE(threads.size(), 2u);
    EXPECT_LE(pool.threadCount(), 2);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(WorkerPoolTest, AJobAfterShutdownIsRefusedAndDestroyedUnrun) {
    WorkerPool pool(2);
    pool.Run([] {});
    pool.Shutdown();
    EXPECT_TRUE(pool.stopping());
    auto token = std::make_shared<int>(0);
    bool ran = false;
    EXPECT_FALSE(pool.Run([token, &ran] { ran = true; }));
    pool.Shutdown();  // a second shutdown is harmless
    EXPECT_FALSE(ran);
    EXPECT_EQ(token.use_count(), 1);
}

TEST(WorkerPoolTest, DestroyingThePoolFinishesItsJobsAndJoins) {
    std::atomic<int> done{0};
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> open = gate->get_future().share();
    {
        WorkerPool pool(1);
        // The first job holds the only thread, so the others are still queued at the end.
        pool.Run([open, &done] {
            open.wait();
            ++done;
        });
        for (int i = 0; i < 5; ++i) pool.Run([&done] { ++done; });
        gate->set_value();
    }
    EXPECT_EQ(done.load(), 6);
}

TEST(WorkerPoolTest, AThrowingJobIsLoggedAndTheNextStillRuns) {
    LogCapture logs;
    WorkerPool pool(1);
    bool after = false;
    pool.Run([] { throw std::runtime_error("disk full"); });
    pool.Run([&after] { after = true; });
    pool.Shutdown();
    EXPECT_TRUE(after);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "disk full"));
}

TEST(WorkerPoolTest, ShutdownFromOneOfItsOwnJobsIsReportedNotADeadlock) {
    LogCapture logs;
    std::promise<void> returned;
    WorkerPool pool(1);
    pool.Run([&pool, &returned] {
        pool.Shutdown();
        returned.set_value();
    });
    ASSERT_EQ(returned.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    pool.Shutdown();
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "own jobs"));
}

}  // namespace
