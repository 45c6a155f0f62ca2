// Timed routines on C++20 coroutines. A component starts one with StartRoutine;
// the engine resumes it when its wait is over, and it ends when the component is
// disabled or destroyed, when it is stopped, or when it returns.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/SmallBlocks.h"

class Component;

enum class WaitKind { None, NextFrame, Seconds, Realtime, FixedUpdate, Until };

struct RoutineEntry {
    enum class State { Running, Done, Stopped };

    std::coroutine_handle<> top;      // owned; destroying it unwinds every nested routine
    std::coroutine_handle<> current;  // innermost frame, resumed next
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    long frame = 0;
    long fixedStep = 0;
    std::function<bool()> predicate;
    State state = State::Running;
    bool resuming = false;
    Component* owner = nullptr;

    RoutineEntry() = default;
    RoutineEntry(const RoutineEntry&) = delete;
    RoutineEntry& operator=(const RoutineEntry&) = delete;
    ~RoutineEntry();
    void DestroyFrames();
};

// The value a routine function returns. Start it with Component::StartRoutine, or
// co_await it from another routine to run it as a step of that one.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // Frames come and go with every routine a frame starts: recycled, not reallocated.
        static void* operator new(size_t size) { return small_blocks::Allocate(size); }
        static void operator delete(void* p, size_t size) noexcept { small_blocks::Free(p, size); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it inside the caller's entry until it returns.
    struct SubAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().entry = parent.promise().entry;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };
    SubAwaiter operator co_await() && { return SubAwaiter{handle_}; }

private:
    Handle handle_;
};

namespace routine_detail {
void SetWait(RoutineEntry* e, std::coroutine_handle<> h, WaitKind kind, double until);
}

// The awaitables. Each one records its wait on the routine's entry and suspends.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// A started routine, as its starter sees it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineEntry> e) : entry_(std::move(e)) {}
    bool running() const {
        auto e = entry_.lock();
        return e && e->state == RoutineEntry::State::Running;
    }
    std::shared_ptr<RoutineEntry> lock() const { return entry_.lock(); }
    explicit operator bool() const { return running(); }

private:
    std::weak_ptr<RoutineEntry> entry_;
};

// Owned by the engine: resumes every routine whose wait is over.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    std::shared_ptr<RoutineEntry> Start(Component* owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineEntry>& entry);
    // Resumes routines waiting on frames, game time, real time or a condition.
    void ResumeFrameWaits();
    // Resumes routines waiting for the physics step.
    void ResumeFixedWaits();
    void OnFixedStepBegin() { ++fixedStepCount_; }
    long fixedStepCount() const { return fixedStepCount_; }
    size_t count() const { return entries_.size(); }
    void Clear();

private:
    void Resume(RoutineEntry& e);
    void Sweep();
    std::vector<std::shared_ptr<RoutineEntry>> entries_;
    long fixedStepCount_ = 0;
    bool dirty_ = false;
};
