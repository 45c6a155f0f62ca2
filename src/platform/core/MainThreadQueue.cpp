#include "platform/core/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"

MainThreadQueue::~MainThreadQueue() {
    Shutdown();
}

bool MainThreadQueue::Post(Closure closure) {
    if (!closure) return false;
    {
        std::lock_guard lock(mutex_);
        if (shutDown_.load(std::memory_order_relaxed)) return false;
        pending_.push_back(std::move(closure));
        hasPending_.store(true, std::memory_order_release);
    }
    return true;
}

void MainThreadQueue::DrainPending() {
    // A closure that ticks the engine itself must not start over on the list being run.
    if (draining_) return;
    {
        std::lock_guard lock(mutex_);
        // running_ is empty here and pending_ takes over its storage: the two lists trade
        // buffers every drain, so posting allocates nothing once they have grown.
        running_.swap(pending_);
        hasPending_.store(false, std::memory_order_relaxed);
    }
    draining_ = true;
    for (Closure& closure : running_) {
        // A closure that shut the queue down ends the delivery: the rest are dropped.
        if (shutDown_.load(std::memory_order_relaxed)) break;
        try {
            closure();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("A closure posted to the main thread threw: ") + e.what());
        } catch (...) {
            Debug::LogError("A closure posted to the main thread threw");
        }
        // What it owned goes now, not after the whole list.
        closure = Closure();
    }
    // Outside the lock: a destructor may post (its closure waits for the next drain).
    running_.clear();
    draining_ = false;
}

void MainThreadQueue::Shutdown() {
    std::vector<Closure> dropped;
    {
        std::lock_guard lock(mutex_);
        shutDown_.store(true, std::memory_order_relaxed);
        dropped.swap(pending_);
        hasPending_.store(false, std::memory_order_relaxed);
    }
    // `dropped` is destroyed after the lock is released: a closure's destructor that posts
    // is refused rather than deadlocking on the queue it came from.
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

bool MainThreadQueue::shutDown() const {
    return shutDown_.load(std::memory_order_relaxed);
}
