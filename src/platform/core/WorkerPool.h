// A few threads for the blocking work the frame must not wait on: HTTP, file writes,
// video decoding, SDK calls. A job touches no game object; it hands its result to the
// frame through a MainThreadQueue.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Closure.h"
#include "platform/core/MainThreadQueue.h"

class WorkerPool {
public:
    // Two threads, or one on a single-core device.
    static int DefaultThreadCount();

    // The threads start with the first job, so an engine that never hands work off
    // (most tests, tools) starts none.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // From any thread. True means the job will run, exactly once, before Shutdown
    // returns; false (after shutdown began) means it is destroyed without running.
    bool Run(Closure job);

    // Runs `job` on a worker, then posts `done` to `to` for the main thread: `done()`,
    // or `done(result)` with what `job` returned moved into the posted closure. `to`
    // must outlive the pool's threads. A `done` that uses a game object should hold a
    // Ref to it: the object may be destroyed before the result arrives.
    template <typename Job, typename Done>
    bool RunThenPost(MainThreadQueue& to, Job job, Done done) {
        return Run([&to, job = std::move(job), done = std::move(done)]() mutable {
            if constexpr (std::is_void_v<std::invoke_result_t<Job&>>) {
                job();
                to.Post(std::move(done));
            } else {
                to.Post([done = std::move(done), result = job()]() mutable { done(std::move(result)); });
            }
        });
    }

    // From the thread that owns the pool, never from a job. Refuses new jobs, lets the
    // accepted ones finish (a save written at quit still reaches the disk), and joins
    // the threads. A long job can cut itself short by checking stopping().
    void Shutdown();

    bool stopping() const;
    int maxThreads() const { return maxThreads_; }
    // Threads started so far (joined ones included).
    int threadCount() const;

private:
    void WorkLoop();

    const int maxThreads_;
    mutable std::mutex mutex_;
    std::mutex joinMutex_;
    std::condition_variable wake_;
    std::deque<Closure> jobs_;
    std::vector<std::thread> threads_;
    int idle_ = 0;
    bool stopping_ = false;
};
