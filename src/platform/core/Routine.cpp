/*
 * Runs coroutines as timed routines, with one RoutineEntry for each started one. Start resumes it
 * at once; a wait stores the innermost frame and its condition through SetWait, and control
 * returns to Resume. Later ResumeFrameWaits or ResumeFixedWaits finds the wait over and resumes
 * that frame. An entry that leaves Running loses its frames at once, or when its current resume
 * returns, and Sweep drops it from the list after the loop.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

RoutineEntry::~RoutineEntry() {
    DestroyFrames();
}

// The handles are cleared before destroy() runs the destructors of the routine's locals, so a
// nested call from one of them finds no top and does nothing.
void RoutineEntry::DestroyFrames() {
    if (top) {
        auto h = top;
        top = {};
        current = {};
        h.destroy();
    }
}

// Runs when a routine's body ends. A nested one hands control straight back to its parent frame;
// the outermost marks the entry Done and returns to Resume, which destroys the frames.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.entry) p.entry->state = RoutineEntry::State::Done;
    return std::noop_coroutine();
}

namespace routine_detail {
void SetWait(RoutineEntry* e, std::coroutine_handle<> h, WaitKind kind, double until) {
    e->current = h;
    e->wait = kind;
    e->until = until;
    // ResumeFrameWaits skips the entry until a later frame than this one, so even
    // WaitForSeconds(0) or a condition that is already true waits for the next frame.
    e->frame = Time::frameCount();
}
}  // namespace routine_detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    routine_detail::SetWait(h.promise().entry, h, WaitKind::Seconds, Time::time() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    routine_detail::SetWait(h.promise().entry, h, WaitKind::Realtime, Time::realtimeSinceStartup() + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    routine_detail::SetWait(h.promise().entry, h, WaitKind::NextFrame, 0.0);
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    routine_detail::SetWait(e, h, WaitKind::FixedUpdate, 0.0);
    Engine* engine = Engine::Current();
    // A wait begun when the count is 7 stores 7 and is over once OnFixedStepBegin has made it 8.
    e->fixedStep = engine ? engine->routines().fixedStepCount() : 0;
}

void WaitUntil::await_suspend(Routine::Handle h) {
    RoutineEntry* e = h.promise().entry;
    routine_detail::SetWait(e, h, WaitKind::Until, 0.0);
    e->predicate = std::move(predicate);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

std::shared_ptr<RoutineEntry> RoutineScheduler::Start(Component* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return nullptr;
    auto e = std::allocate_shared<RoutineEntry>(small_blocks::Allocator<RoutineEntry>());
    e->owner = owner;
    e->top = h;
    e->current = h;
    // Must be set before Resume, since the first wait reaches the entry through this pointer.
    h.promise().entry = e.get();
    entries_.push_back(e);
    // Like the engine it imitates, a routine runs at once up to its first wait.
    Resume(*e);
    return e;
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineEntry>& e) {
    if (!e || e->state != RoutineEntry::State::Running) return;
    e->state = RoutineEntry::State::Stopped;
    dirty_ = true;
    // A routine that stops itself (or its owner) is still on the stack: its frames
    // are destroyed when its resume returns.
    if (!e->resuming) e->DestroyFrames();
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    // Cleared before resume(), because the routine records its next wait while it runs.
    e.wait = WaitKind::None;
    e.predicate = nullptr;
    e.resuming = true;
    e.current.resume();
    e.resuming = false;
    if (e.state != RoutineEntry::State::Running) {
        e.DestroyFrames();
        dirty_ = true;
    }
}

void RoutineScheduler::ResumeFrameWaits() {
    // Routines started during the loop are appended past this count, and finished ones stay listed
    // until Sweep, so the indexes hold.
    const size_t count = entries_.size();
    const long frame = Time::frameCount();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.state != RoutineEntry::State::Running || e.frame >= frame) continue;
        bool ready = false;
        switch (e.wait) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::Seconds:
                ready = Time::time() >= e.until;
                break;
            case WaitKind::Realtime:
                ready = Time::realtimeSinceStartup() >= e.until;
                break;
            case WaitKind::Until:
                ready = !e.predicate || e.predicate();
                break;
            default:
                break;
        }
        // The predicate may have stopped this very routine.
        if (ready && e.state == RoutineEntry::State::Running) Resume(e);
    }
    Sweep();
}

void RoutineScheduler::ResumeFixedWaits() {
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.state == RoutineEntry::State::Running && e.wait == WaitKind::FixedUpdate &&
            e.fixedStep < fixedStepCount_)
            Resume(e);
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (!dirty_) return;
    dirty_ = false;
    std::erase_if(entries_, [](const std::shared_ptr<RoutineEntry>& e) {
        return e->state != RoutineEntry::State::Running;
    });
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) {
        e->state = RoutineEntry::State::Stopped;
        if (!e->resuming) e->DestroyFrames();
    }
    entries_.clear();
}
