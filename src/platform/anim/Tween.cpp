/*
 * Builds tweens, hands them to the engine's TweenSystem and moves them on once a frame. A factory
 * wraps the target's getter and setter in a Core, records the target's lifetime and addresses, and
 * Add puts it in the system's list, which owns it; the handle returned only refers to it weakly.
 * Each update waits out the delay, captures the start value, then applies eased progress until
 * Finish ends the tween. Ended tweens are only marked done at first, and Sweep removes them when
 * no loop is walking the list.
 */
#include "platform/anim/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

using tween_detail::Core;

// Float sums of frame times fall a hair short of round figures; a tween of one
// second run for sixty 1/60 s frames has finished.
constexpr double kEndSlack = 1e-5;

// Null while no engine is current; callers then do nothing or return an empty result.
TweenSystem* System() {
    Engine* e = Engine::Current();
    return e ? &e->GetSystem<TweenSystem>() : nullptr;
}

// Null and repeated addresses are dropped, so callers can add every address they know without
// checking.
void AddKey(Core& core, const void* key) {
    if (key && std::find(core.keys.begin(), core.keys.end(), key) == core.keys.end())
        core.keys.push_back(key);
}

// Interface targets: watch the lifetime and key the owning object when there is one.
template <typename I>
void BindInterfaceTarget(Core& core, I& target) {
    // With multiple inheritance one object has several addresses: the interface part, the complete
    // object and the Component part can all differ. Each is stored so that a kill by any of them
    // matches.
    AddKey(core, &target);
    AddKey(core, dynamic_cast<const void*>(&target));
    // A target that is no EngineObject leaves the life mark as it was, so its lifetime is not
    // watched.
    if (auto* obj = dynamic_cast<const EngineObject*>(&target)) core.life = obj->lifeMark();
    if (auto* comp = dynamic_cast<const Component*>(&target)) {
        AddKey(core, comp);
        AddKey(core, &comp->gameObject());
    }
}

void BindTransform(Core& core, Transform& t) {
    core.life = t.gameObject().lifeMark();
    AddKey(core, &t);
    AddKey(core, &t.gameObject());
}

// Progress of the cycle that `elapsed` falls in, with yoyo cycles running backwards.
float CycleProgress(const Core& c, double elapsed) {
    // Guards the division below.
    if (c.duration <= 0.f) return 1.f;
    double cycles = elapsed / c.duration;
    double whole = std::floor(cycles);
    float local = static_cast<float>(cycles - whole);
    // Odd cycles run backwards. With a duration of 2, elapsed 3.5 gives 1.75 cycles: whole 1,
    // local 0.75, so a yoyo returns 0.25, while a restarting tween returns 0.75.
    bool backwards = c.loopType == LoopType::Yoyo && static_cast<long long>(whole) % 2 == 1;
    return backwards ? 1.f - local : local;
}

// Where a finished tween rests: the end value, or the start after an even number of yoyo cycles.
float FinalProgress(const Core& c) {
    // An endless tween has no last cycle, so completing it counts as one cycle and rests on the
    // end value. Two yoyo cycles rest at 0, three at 1.
    int cycles = c.loops < 0 ? 1 : std::max(c.loops, 1);
    bool backwards = c.loopType == LoopType::Yoyo && (cycles - 1) % 2 == 1;
    return backwards ? 0.f : 1.f;
}

}  // namespace

// --- Tween handle ---

std::shared_ptr<Core> Tween::Live() const {
    // A done tween can still sit in the list until the next Sweep, so a lockable pointer alone
    // does not mean it is active.
    auto core = core_.lock();
    return core && !core->done ? core : nullptr;
}

Tween& Tween::SetDelay(float seconds) {
    // Negative and non-finite delays become 0. The delay is read only until the tween starts; a
    // later change has no effect.
    if (auto c = Live()) c->delay = std::isfinite(seconds) ? std::max(seconds, 0.f) : 0.f;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto c = Live()) c->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto c = Live()) {
        // Any negative count is stored as -1, and 0 becomes a single cycle.
        c->loops = loops < 0 ? -1 : std::max(loops, 1);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto c = Live()) c->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetUpdate(bool independentUpdate) {
    if (auto c = Live()) c->unscaled = independentUpdate;
    return *this;
}

Tween& Tween::SetLink(const EngineObject& owner) {
    // Replaces the mark set by a factory: a tween watches one lifetime at a time.
    if (auto c = Live()) c->life = owner.lifeMark();
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    if (auto c = Live()) AddKey(*c, target);
    return *this;
}

void Tween::Kill(bool complete) {
    // This shared pointer keeps the core alive when Finish sweeps it out of the list.
    auto c = Live();
    if (!c) return;
    if (TweenSystem* sys = System()) sys->Finish(*c, complete);
}

bool Tween::IsActive() const {
    return Live() != nullptr;
}

float Tween::Elapsed() const {
    auto c = Live();
    return c ? static_cast<float>(c->elapsed) : 0.f;
}

Tween Tween::Add(std::shared_ptr<Core> core, float duration) {
    TweenSystem* sys = System();
    if (!sys) {
        Debug::LogError("Tween: no engine is running; the tween was not started");
        // An empty handle lets chained setters run on harmlessly, since Live finds nothing.
        return {};
    }
    if (!std::isfinite(duration) || duration < 0.f) {
        Debug::LogWarning("Tween: duration must be a finite number of seconds of 0 or more; 0 is used");
        duration = 0.f;
    }
    core->duration = duration;
    return sys->Add(std::move(core));
}

Tween Tween::Move(Transform& target, const Vector3& to, float duration) {
    // The lambdas keep a plain pointer; the life mark from BindTransform is what LateUpdate and
    // Finish test before the value is written.
    Transform* t = &target;
    auto core = std::make_shared<tween_detail::ValueCore<Vector3>>(
        [t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, to);
    BindTransform(*core, target);
    return Add(std::move(core), duration);
}

Tween Tween::LocalMove(Transform& target, const Vector3& to, float duration) {
    Transform* t = &target;
    auto core = std::make_shared<tween_detail::ValueCore<Vector3>>(
        [t] { return t->localPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, to);
    BindTransform(*core, target);
    return Add(std::move(core), duration);
}

Tween Tween::Scale(Transform& target, const Vector3& to, float duration) {
    Transform* t = &target;
    auto core = std::make_shared<tween_detail::ValueCore<Vector3>>(
        [t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, to);
    BindTransform(*core, target);
    return Add(std::move(core), duration);
}

Tween Tween::AnchorPos(IAnchoredPositionTarget& target, const Vector2& to, float duration) {
    IAnchoredPositionTarget* t = &target;
    auto core = std::make_shared<tween_detail::ValueCore<Vector2>>(
        [t] { return t->GetAnchoredPosition(); }, [t](const Vector2& v) { t->SetAnchoredPosition(v); }, to);
    BindInterfaceTarget(*core, target);
    return Add(std::move(core), duration);
}

Tween Tween::Fade(IAlphaTarget& target, float to, float duration) {
    IAlphaTarget* t = &target;
    auto core = std::make_shared<tween_detail::ValueCore<float>>([t] { return t->GetAlpha(); },
                                                                 [t](const float& v) { t->SetAlpha(v); }, to);
    BindInterfaceTarget(*core, target);
    return Add(std::move(core), duration);
}

int Tween::Kill(const void* target, bool complete) {
    if (!target) return 0;
    TweenSystem* sys = System();
    return sys ? sys->KillTarget(target, complete) : 0;
}

bool Tween::IsTweening(const void* target) {
    TweenSystem* sys = System();
    return sys && target && sys->IsTweening(target);
}

void Tween::KillAll() {
    if (TweenSystem* sys = System()) sys->KillAll();
}

int Tween::ActiveCount() {
    TweenSystem* sys = System();
    return sys ? sys->ActiveCount() : 0;
}

// --- TweenSystem ---

Tween TweenSystem::Add(std::shared_ptr<Core> core) {
    core->createdFrame = Time::frameCount();
    tweens_.push_back(core);
    return Tween(core);
}

void TweenSystem::LateUpdate(float dt) {
    updating_ = true;
    // Tweens made by a callback below wait for the next frame: the index loop reads
    // the count first.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy, not a reference: a callback that adds a tween can reallocate the list.
        std::shared_ptr<Core> core = tweens_[i];
        if (core->done) continue;
        // Marked directly instead of through Finish, so neither the value is written nor
        // OnComplete run.
        if (!core->life.empty() && !core->life.alive()) {
            core->done = true;  // the target is gone: end without a word
            continue;
        }
        // A tween counts time from the frame after the one it was made in, as a
        // WaitForSeconds started in the same frame would.
        if (core->createdFrame == Time::frameCount()) continue;
        Advance(*core, core->unscaled ? Time::unscaledDeltaTime() : dt);
    }
    updating_ = false;
    Sweep();
}

void TweenSystem::Advance(Core& c, double dt) {
    // With no time passing nothing happens, so even a tween of zero duration waits while its clock
    // stands still.
    if (!(dt > 0.0)) return;
    if (!c.started) {
        c.delayElapsed += dt;
        if (c.delayElapsed + kEndSlack < c.delay) return;
        // Time left over from the delay counts as play. With a delay of 0.25 and frames of 0.1,
        // the third frame reaches 0.3 and starts the tween 0.05 in.
        dt = std::max(0.0, c.delayElapsed - c.delay);
        c.started = true;
        c.Capture();
    }
    c.elapsed += dt;
    const bool endless = c.loops < 0;
    const double total = static_cast<double>(c.duration) * (endless ? 1 : std::max(c.loops, 1));
    // Finish writes the resting value, because CycleProgress at an exact cycle end would already
    // give the start of the next cycle.
    if (!endless && c.elapsed + kEndSlack >= total) {
        Finish(c, true);
        return;
    }
    if (c.duration <= 0.f) {
        // An endless tween of no length just sits on its end value.
        c.Apply(Easing::Evaluate(c.ease, 1.f));
        return;
    }
    c.Apply(Easing::Evaluate(c.ease, CycleProgress(c, c.elapsed)));
}

void TweenSystem::Finish(Core& c, bool complete) {
    if (c.done) return;
    // Set before anything is applied or called, so a callback that kills this same tween finds it
    // ended and cannot complete it twice.
    c.done = true;
    if (complete && (c.life.empty() || c.life.alive())) {
        // Completed during its delay, the tween has no start value yet, and a yoyo may have to
        // rest on it.
        if (!c.started) {
            c.started = true;
            c.Capture();
        }
        // No easing is needed, as every curve gives exactly 0 and 1 at its ends.
        c.Apply(FinalProgress(c));
        // The callback may start, kill or finish other tweens; `c` is kept alive by
        // the caller's shared pointer or the list, which is only swept afterwards.
        if (c.onComplete) {
            // Moved to a local first, so what it captured is released when this block ends.
            auto callback = std::move(c.onComplete);
            callback();
        }
    }
    if (!updating_) Sweep();
}

void TweenSystem::Sweep() {
    // LateUpdate walks the list by index; erasing during that walk would shift tweens and leave
    // its count too high.
    if (updating_) return;
    std::erase_if(tweens_, [](const std::shared_ptr<Core>& c) { return c->done; });
}

int TweenSystem::KillTarget(const void* target, bool complete) {
    int killed = 0;
    // Keep the ones found alive while their callbacks run.
    std::vector<std::shared_ptr<Core>> found;
    for (auto& c : tweens_)
        if (!c->done && std::find(c->keys.begin(), c->keys.end(), target) != c->keys.end())
            found.push_back(c);
    const bool wasUpdating = updating_;
    // Holds back the Sweep in each Finish, so the list is pruned once, below.
    updating_ = true;
    for (auto& c : found) {
        // An earlier callback in this loop may have ended it already; it is then not counted.
        if (c->done) continue;
        Finish(*c, complete);
        ++killed;
    }
    // Restored, not cleared: a callback inside LateUpdate can get here, and that walk still needs
    // the list left whole.
    updating_ = wasUpdating;
    Sweep();
    return killed;
}

bool TweenSystem::IsTweening(const void* target) const {
    for (auto& c : tweens_)
        if (!c->done && std::find(c->keys.begin(), c->keys.end(), target) != c->keys.end()) return true;
    return false;
}

// No value jumps to its end and no OnComplete runs.
void TweenSystem::KillAll() {
    for (auto& c : tweens_) c->done = true;
    Sweep();
}

int TweenSystem::ActiveCount() const {
    int n = 0;
    // Counted one by one because done tweens may still await a Sweep.
    for (auto& c : tweens_)
        if (!c->done) ++n;
    return n;
}
