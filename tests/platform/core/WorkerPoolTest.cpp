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

#include "platform/core/Core.h"

namespace {

TEST(WorkerPoolTest, EveryAcceptedJobRunsOnceOffTheCallersThreadBeforeShutdownReturns) {
    constexpr int kJobs = 200;
    WorkerPool pool(2);
    EXPECT_EQ(pool.threadCount(), 0) << "no thread before the first job";
    std::mutex mutex;
    std::vector<int> runs(kJobs, 0);
    std::set<std::thread::id> threads;
    // The index is captured by value because the job may run after the loop has moved on; the rest
    // are references to locals that outlive the jobs.
    for (int i = 0; i < kJobs; ++i)
        ASSERT_TRUE(pool.Run([&, i] {
            // Guards both the counts and the set of thread ids, which two workers may write at
            // once. The checks after Shutdown need no lock, as the workers have been joined.
            std::lock_guard lock(mutex);
            ++runs[i];
            threads.insert(std::this_thread::get_id());
        }));
    pool.Shutdown();
    EXPECT_EQ(runs, std::vector<int>(kJobs, 1));
    // An upper bound only: one worker may happen to take all the jobs.
    EXPECT_LE(threads.size(), 2u);
    EXPECT_LE(pool.threadCount(), 2);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(WorkerPoolTest, AJobAfterShutdownIsRefusedAndDestroyedUnrun) {
    WorkerPool pool(2);
    pool.Run([] {});
    pool.Shutdown();
    EXPECT_TRUE(pool.stopping());
    // The job holds a copy of this pointer, so a use count back at 1 proves that the refused job
    // was destroyed and is not sitting in a queue.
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
        // The pool lives only in this block, so its destructor has to finish the queued jobs
        // before the count is read.
        WorkerPool pool(1);
        // The first job holds the only thread, so the others are still queued at the end.
        pool.Run([open, &done] {
            open.wait();
            ++done;
        });
        for (int i = 0; i < 5; ++i) pool.Run([&done] { ++done; });
        // Must come before the block ends: the destructor waits for the first job, and that job
        // waits for this signal. The held job and the five behind it make 6.
        gate->set_value();
    }
    EXPECT_EQ(done.load(), 6);
}

TEST(WorkerPoolTest, AThrowingJobIsLoggedAndTheNextStillRuns) {
    LogCapture logs;
    WorkerPool pool(1);
    // A plain bool is enough, because it is read only after Shutdown has joined the worker that
    // sets it.
    bool after = false;
    // The pool has a single thread, so an exception that ended it would leave the next job without
    // a worker.
    pool.Run([] { throw std::runtime_error("disk full"); });
    pool.Run([&after] { after = true; });
    pool.Shutdown();
    EXPECT_TRUE(after);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "disk full"));
}

TEST(WorkerPoolTest, ShutdownFromOneOfItsOwnJobsIsReportedNotADeadlock) {
    LogCapture logs;
    // Declared before the pool, so it is still there for as long as a job can write to it.
    std::promise<void> returned;
    WorkerPool pool(1);
    pool.Run([&pool, &returned] {
        pool.Shutdown();
        returned.set_value();
    });
    // The job signals only after its own Shutdown call has returned, so a ready future shows that
    // the call did not wait for the thread it was running on.
    ASSERT_EQ(returned.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    pool.Shutdown();
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "own jobs"));
}

// ---------------------------------------------------------------- results for the frame

struct Delivery {
    std::thread::id jobThread;
    std::thread::id doneThread;
    std::string value;
    // Each callback stores the old count plus one, so a result delivered twice would show as 2.
    int count = 0;
};

// Results of each shape come back on the main thread, once, and only with a frame.
struct BackgroundCase {
    const char* name;
    // Starts the background work and tells whether it was accepted; the callback fills in the
    // Delivery later.
    std::function<bool(Engine&, Delivery&)> start;
    const char* expected;
};

TEST(EngineWorkersTest, RunInBackgroundDeliversTheResultOnTheMainThread) {
    const std::vector<BackgroundCase> cases = {
        {"a value",
         [](Engine& e, Delivery& d) {
             return e.RunInBackground(
                 [] { return std::pair(std::this_thread::get_id(), 42); },
                 [&d](std::pair<std::thread::id, int> r) {
                     // The job's thread id travels inside the result, while the callback's is
                     // taken here, so the two can be compared.
                     d = {r.first, std::this_thread::get_id(), std::to_string(r.second), d.count + 1};
                 });
         },
         "42"},
        {"a move-only value",
         [](Engine& e, Delivery& d) {
             return e.RunInBackground(
                 [] {
                     // The unique_ptr cannot be copied, so the result has to be moved all the way
                     // from the worker to the callback.
                     return std::pair(std::this_thread::get_id(), std::make_unique<std::string>("decoded"));
                 },
                 [&d](std::pair<std::thread::id, std::unique_ptr<std::string>> r) {
                     d = {r.first, std::this_thread::get_id(), *r.second, d.count + 1};
                 });
         },
         "decoded"},
        {"nothing",
         [](Engine& e, Delivery& d) {
             // Written by the worker, read after the pool joined it.
             auto jobThread = std::make_shared<std::thread::id>();
             // A job that returns nothing gets a callback without parameters, so the thread id
             // goes through a shared pointer that both lambdas own.
             return e.RunInBackground([jobThread] { *jobThread = std::this_thread::get_id(); },
                                      [&d, jobThread] {
                                          d = {*jobThread, std::this_thread::get_id(), "done", d.count + 1};
                                      });
         },
         "done"},
    };
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Delivery d;
        ASSERT_TRUE(c.start(engine, d));
        // Joining the workers is the wait: the job and its post are done once it returns.
        engine.workers().Shutdown();
        EXPECT_EQ(d.count, 0) << "a result waits for a frame";
        // The finished job has left exactly one post in the main thread's queue, which the tick
        // below runs.
        EXPECT_EQ(engine.mainThread().pending(), 1u);
        engine.Tick(1 / 60.f);
        EXPECT_EQ(d.count, 1);
        EXPECT_EQ(d.value, c.expected);
        EXPECT_EQ(d.doneThread, std::this_thread::get_id());
        EXPECT_NE(d.jobThread, std::this_thread::get_id());
        // A default id means no thread was recorded. Without this check, a job that never noted
        // its thread would pass the line above.
        EXPECT_NE(d.jobThread, std::thread::id());
    }
}

TEST(EngineWorkersTest, ResultsOfManyJobsEachArriveOnce) {
    constexpr int kJobs = 100;
    Engine engine;
    std::vector<int> got(kJobs, 0);
    // The callbacks write to the vector without a lock, since they all run on the main thread
    // during the tick. Each job returns its own index, so a lost or repeated result shows up in
    // its slot.
    for (int i = 0; i < kJobs; ++i)
        ASSERT_TRUE(engine.RunInBackground([i] { return i; }, [&got](int v) { ++got[v]; }));
    engine.workers().Shutdown();
    EXPECT_FALSE(engine.RunInBackground([] {}, [] {})) << "refused once the workers stopped";
    // One tick has to deliver all 100 waiting results.
    engine.Tick(1 / 60.f);
    EXPECT_EQ(got, std::vector<int>(kJobs, 1));
}

}  // namespace
