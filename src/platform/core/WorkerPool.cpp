#include "platform/core/WorkerPool.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

int WorkerPool::DefaultThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 2 : static_cast<int>(std::min(2u, cores));
}

WorkerPool::WorkerPool(int threads) : maxThreads_(std::max(threads, 1)) {}

WorkerPool::~WorkerPool() {
    Shutdown();
}

bool WorkerPool::Run(Closure job) {
    if (!job) return false;
    Closure refused;  // destroyed after the lock is released: its destructor may call Run
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
        // A thread more only when the waiting jobs outnumber the idle threads, so a trickle
        // of jobs keeps to one. (A woken thread stays counted idle until it takes its job.)
        if (static_cast<int>(jobs_.size()) > idle_ && static_cast<int>(threads_.size()) < maxThreads_) {
            try {
                threads_.emplace_back([this] { WorkLoop(); });
            } catch (const std::system_error& e) {
                Debug::LogError(std::string("WorkerPool: cannot start a thread: ") + e.what());
                if (threads_.empty()) {
                    // Nobody would ever run it; the caller hears so instead of waiting forever.
                    refused = std::move(jobs_.back());
                    jobs_.pop_back();
                }
            }
        }
    }
    if (refused) return false;
    wake_.notify_one();
    return true;
}

void WorkerPool::WorkLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        // Accepted jobs run even once stopping: Run promised them.
        if (jobs_.empty()) return;
        Closure job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("A background job threw: ") + e.what());
        } catch (...) {
            Debug::LogError("A background job threw");
        }
        // Destroyed before the lock is taken again: its destructor may hand off more work.
        job = Closure();
        lock.lock();
    }
}

void WorkerPool::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Once stopping, Run starts no thread, so threads_ holds still without mutex_. A
    // second caller waits here until every thread is joined, so no caller leaves with a
    // thread still running (the destructor after a Shutdown made by a job, say).
    std::lock_guard join(joinMutex_);
    for (std::thread& t : threads_) {
        if (!t.joinable()) continue;
        if (t.get_id() == std::this_thread::get_id()) {
            Debug::LogError(
                "WorkerPool: Shutdown called from one of its own jobs; that thread is joined later");
            continue;
        }
        t.join();
    }
}

bool WorkerPool::stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

int WorkerPool::threadCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(threads_.size());
}
