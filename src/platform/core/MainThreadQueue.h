// Closures for the main thread. Game code runs on the main thread only; a worker that
// finished something hands it to the frame by posting a closure that owns the result
// (copied or moved in at the post, never a pointer into the worker's own state).
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/core/Closure.h"

class MainThreadQueue {
public:
    MainThreadQueue() = default;
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // From any thread. False once the queue is shut down (or for an empty closure): the
    // closure is then destroyed without running.
    bool Post(Closure closure);

    // Main thread, once a frame. Runs what was queued before the drain began, in posting
    // order; whatever is posted meanwhile (by a worker, or by a closure being run) waits
    // for the next drain, so a closure that posts itself cannot hold the frame forever.
    void Drain() {
        // The idle frame's whole cost: one load, no lock, no allocation.
        if (!hasPending_.load(std::memory_order_acquire)) return;
        DrainPending();
    }

    // Main thread. Refuses every later post and destroys what is queued without running
    // it: after shutdown no frame will come to run it, and what it refers to may be gone.
    void Shutdown();

    size_t pending() const;
    bool shutDown() const;

private:
    void DrainPending();

    mutable std::mutex mutex_;
    std::vector<Closure> pending_;
    // The list being run; kept between drains so a steady stream of posts reuses its storage.
    std::vector<Closure> running_;
    std::atomic<bool> hasPending_{false};
    // Written under the lock; read without it by the drain, between closures.
    std::atomic<bool> shutDown_{false};
    bool draining_ = false;
};
