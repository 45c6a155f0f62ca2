// The main-thread queue: posts from any thread, delivered once and in order by the
// frame's drain; posts made during a drain wait for the next one; nothing runs after
// shutdown, and nothing deadlocks when closures post from their bodies or destructors.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Core.h"

namespace {

using Log = std::vector<std::string>;

// Runs `f` on a thread of its own: a deadlock then fails the test instead of hanging the
// run. The process ends there, as the blocked thread still uses the test's objects.
void ExpectFinishes(const char* what, std::function<void()> f) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread t([&f, &done] {
        f();
        done.set_value();
    });
    if (finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready) {
        t.join();
        return;
    }
    ADD_FAILURE() << what << " never returned: a lock held while closures run or are destroyed?";
    std::fflush(stdout);
    std::_Exit(1);
}

TEST(MainThreadQueueTest, ThousandPostsFromEachOfFourThreadsArriveOnceInOrder) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 1000;
    MainThreadQueue queue;
    std::vector<std::vector<int>> arrived(kThreads);  // main thread only: closures run there
    std::latch start(kThreads + 1);
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kPosts; ++i)
                EXPECT_TRUE(queue.Post([&arrived, t, i] { arrived[t].push_back(i); }));
            ++finished;
        });
    start.arrive_and_wait();
    // Drains race the posts, as frames race the workers.
    while (finished.load() < kThreads) queue.Drain();
    for (auto& p : posters) p.join();
    queue.Drain();

    std::vector<int> expected(kPosts);
    for (int i = 0; i < kPosts; ++i) expected[i] = i;
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(arrived[t], expected) << "thread " << t;
    EXPECT_EQ(queue.pending(), 0u);
}

// Owns nothing but a duty: when destroyed (not when moved from), it posts `what` and notes
// whether the queue took it.
class PostsWhenDestroyed {
public:
    PostsWhenDestroyed(MainThreadQueue& q, Log& log, std::string what)
        : queue_(&q), log_(&log), what_(what) {}
    PostsWhenDestroyed(PostsWhenDestroyed&& o) noexcept
        : queue_(std::exchange(o.queue_, nullptr)), log_(o.log_), what_(std::move(o.what_)) {}
    PostsWhenDestroyed& operator=(PostsWhenDestroyed&&) = delete;
    ~PostsWhenDestroyed() {
        if (!queue_) return;
        const bool queued = queue_->Post([log = log_, what = what_] { log->push_back(what); });
        log_->push_back(what_ + (queued ? " queued" : " refused"));
    }

private:
    MainThreadQueue* queue_;
    Log* log_;
    std::string what_;
};

// Posts made from inside the queue's own work. Each would deadlock a queue that kept its
// lock while running or destroying closures, or run twice in one drain if it did not
// take the list out before running it.
struct ReentryCase {
    const char* name;
    std::function<void(MainThreadQueue&, Log&)> arrange;
    bool shutDown;  // the act: Shutdown() if set, else Drain()
    Log afterAct;
    size_t pendingAfterAct;
    Log afterNextDrain;
};

TEST(MainThreadQueueTest, PostsFromInsideTheQueueWaitOrAreRefused) {
    const std::vector<ReentryCase> cases = {
        {"a closure that posts: the new one waits for the next drain",
         [](MainThreadQueue& q, Log& log) {
             q.Post([&q, &log] {
                 log.push_back("a");
                 q.Post([&log] { log.push_back("b"); });
             });
         },
         false,
         {"a"},
         1,
         {"a", "b"}},
        {"a closure that posts from its destructor after running: the post waits",
         [](MainThreadQueue& q, Log& log) {
             q.Post([&log, duty = PostsWhenDestroyed(q, log, "b")] { log.push_back("a"); });
         },
         false,
         {"a", "b queued"},
         1,
         {"a", "b queued", "b"}},
        {"a queued closure that posts from its destructor at shutdown: refused",
         [](MainThreadQueue& q, Log& log) {
             q.Post([&log, duty = PostsWhenDestroyed(q, log, "b")] { log.push_back("a"); });
         },
         true,
         {"b refused"},
         0,
         {"b refused"}},
        {"a closure that shuts the queue down: the rest of its drain is dropped",
         [](MainThreadQueue& q, Log& log) {
             q.Post([&q, &log] {
                 log.push_back("a");
                 q.Shutdown();
             });
             q.Post([&log, duty = PostsWhenDestroyed(q, log, "c")] { log.push_back("never"); });
         },
         false,
         {"a", "c refused"},
         0,
         {"a", "c refused"}},
    };
    for (const ReentryCase& c : cases) {
        SCOPED_TRACE(c.name);
        MainThreadQueue queue;
        Log log;
        c.arrange(queue, log);
        ExpectFinishes(c.shutDown ? "Shutdown" : "Drain",
                       [&] { c.shutDown ? queue.Shutdown() : queue.Drain(); });
        EXPECT_EQ(log, c.afterAct);
        EXPECT_EQ(queue.pending(), c.pendingAfterAct);
        ExpectFinishes("Drain", [&] { queue.Drain(); });
        EXPECT_EQ(log, c.afterNextDrain);
    }
}

// After Shutdown nothing runs and nothing is kept: every closure, queued before or posted
// after, is destroyed unrun (the token's count shows no copy lives on).
struct ShutdownCase {
    const char* name;
    int queuedBefore;
    // Posts `c` after the shutdown, returns what Post answered; null for none.
    std::function<bool(MainThreadQueue&, Closure c)> postAfter;
};

TEST(MainThreadQueueTest, NothingRunsOrStaysAfterShutdown) {
    const std::vector<ShutdownCase> cases = {
        {"queued closures are destroyed, not run", 3, nullptr},
        {"a post from this thread is refused", 0,
         [](MainThreadQueue& q, Closure c) { return q.Post(std::move(c)); }},
        {"a post from another thread is refused", 0,
         [](MainThreadQueue& q, Closure c) {
             bool queued = true;
             std::thread([&] { queued = q.Post(std::move(c)); }).join();
             return queued;
         }},
    };
    for (const ShutdownCase& c : cases) {
        SCOPED_TRACE(c.name);
        MainThreadQueue queue;
        auto token = std::make_shared<int>(0);
        int ran = 0;
        for (int i = 0; i < c.queuedBefore; ++i) ASSERT_TRUE(queue.Post([token, &ran] { ++ran; }));
        EXPECT_EQ(queue.pending(), static_cast<size_t>(c.queuedBefore));
        queue.Shutdown();
        if (c.postAfter) {
            EXPECT_FALSE(c.postAfter(queue, [token, &ran] { ++ran; }));
        }
        queue.Drain();
        EXPECT_EQ(ran, 0);
        EXPECT_EQ(token.use_count(), 1);
        EXPECT_EQ(queue.pending(), 0u);
        EXPECT_TRUE(queue.shutDown());
    }
}

TEST(MainThreadQueueTest, ClosuresOwnWhatTheyCarryAndAThrowDoesNotStopTheRest) {
    MainThreadQueue queue;
    LogCapture logs;
    Log log;
    auto frame = std::make_unique<std::string>("decoded frame");
    EXPECT_TRUE(queue.Post([f = std::move(frame), &log] { log.push_back(*f); }));
    EXPECT_TRUE(queue.Post([] { throw std::runtime_error("bad response"); }));
    EXPECT_TRUE(queue.Post([&log] { log.push_back("after"); }));
    EXPECT_FALSE(queue.Post(Closure())) << "an empty closure is refused";
    queue.Drain();
    EXPECT_EQ(log, (Log{"decoded frame", "after"}));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "bad response"));
}

// ---------------------------------------------------------------- the engine's queue

class Hook : public Component {
public:
    std::function<void()> onDestroy;
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy();
    }
};

// A post made while the frame drains, by whichever thread, is the next frame's.
struct DuringDrainCase {
    const char* name;
    void (*postSecond)(MainThreadQueue&, Log&);
};

TEST(EngineMainThreadTest, APostMadeDuringTheDrainWaitsForTheNextFrame) {
    const std::vector<DuringDrainCase> cases = {
        {"posted by the closure being run",
         [](MainThreadQueue& q, Log& log) { q.Post([&log] { log.push_back("second"); }); }},
        {"posted by a worker while the drain runs",
         [](MainThreadQueue& q, Log& log) {
             std::thread([&] { q.Post([&log] { log.push_back("second"); }); }).join();
         }},
    };
    for (const DuringDrainCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Log log;
        auto* updater = GameObject::Create("u")->AddComponent<Hook>();
        updater->onUpdate = [&log] { log.push_back("Update"); };
        engine.mainThread().Post([&] {
            log.push_back("first");
            c.postSecond(Engine::Current()->mainThread(), log);
        });
        engine.Tick(1 / 60.f);
        EXPECT_EQ(log, (Log{"first", "Update"})) << "delivered at the start of the frame";
        EXPECT_EQ(engine.mainThread().pending(), 1u);
        engine.Tick(1 / 60.f);
        EXPECT_EQ(log, (Log{"first", "Update", "second", "Update"}));
    }
}

// What the engine's end does with work still on its way: nothing of it runs, all of it is
// destroyed, and a post that arrives during the end is refused.
struct EngineEndCase {
    const char* name;
    int expectedRefusals;
    // Leaves closures holding `token` around the engine; a refused post counts in `refusals`.
    std::function<void(Engine&, std::shared_ptr<int> token, int& ran, std::atomic<int>& refusals)> arrange;
};

TEST(EngineMainThreadTest, TheEngineEndRunsNothingQueuedAndRefusesLatePosts) {
    const std::vector<EngineEndCase> cases = {
        {"closures still queued are destroyed unrun", 0,
         [](Engine& e, std::shared_ptr<int> token, int& ran, std::atomic<int>&) {
             for (int i = 0; i < 3; ++i) e.mainThread().Post([token, &ran] { ++ran; });
         }},
        {"a post from an OnDestroy of the teardown is refused", 1,
         [](Engine& e, std::shared_ptr<int> token, int& ran, std::atomic<int>& refusals) {
             auto* hook = GameObject::Create("h")->AddComponent<Hook>();
             hook->onDestroy = [&e, token, &ran, &refusals] {
                 if (!e.mainThread().Post([token, &ran] { ++ran; })) ++refusals;
             };
         }},
        {"a worker's result that arrives during the teardown is refused", 1,
         [](Engine& e, std::shared_ptr<int> token, int& ran, std::atomic<int>& refusals) {
             // The job finishes only once the teardown has begun (an OnDestroy lets it go).
             auto release = std::make_shared<std::promise<void>>();
             std::shared_future<void> released = release->get_future().share();
             auto* hook = GameObject::Create("h")->AddComponent<Hook>();
             hook->onDestroy = [release] { release->set_value(); };
             MainThreadQueue& queue = e.mainThread();
             ASSERT_TRUE(e.workers().Run([released, &queue, token, &ran, &refusals] {
                 if (released.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
                     ADD_FAILURE() << "the teardown never let the job finish";
                 if (!queue.Post([token, &ran] { ++ran; })) ++refusals;
             }));
         }},
    };
    for (const EngineEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto token = std::make_shared<int>(0);
        int ran = 0;
        std::atomic<int> refusals{0};
        {
            Engine engine;
            c.arrange(engine, token, ran, refusals);
        }
        EXPECT_EQ(ran, 0);
        EXPECT_EQ(refusals.load(), c.expectedRefusals);
        EXPECT_EQ(token.use_count(), 1) << "a closure outlived the engine";
    }
}

}  // namespace
