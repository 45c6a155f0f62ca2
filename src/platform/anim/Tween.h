// Tweens: a value moved from where it stands to a target over a time, eased, with
// delay, loops, completion callback and kill. The TweenSystem advances them after the
// components' LateUpdate, on game time unless a tween asks for real time.
//
//     Tween::Scale(timer->transform(), 1.2f, 0.3f).SetLoops(-1, LoopType::Yoyo);
//     Tween::AnchorPos(*coin, endPos, 0.8f).SetDelay(0.25f).OnComplete([=] { Collected(coin); });
//     Tween::Kill(&timer->transform());
//
// The start value is read when the tween starts, that is after its delay, so a tween
// queued behind a delay picks up whatever happened to the value meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/anim/Easing.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

enum class LoopType { Restart, Yoyo };

// Implemented by the interface toolkit's RectTransform, so UI positions can be tweened
// without this folder knowing the UI.
class IAnchoredPositionTarget {
public:
    virtual ~IAnchoredPositionTarget() = default;
    virtual Vector2 GetAnchoredPosition() const = 0;
    virtual void SetAnchoredPosition(const Vector2& position) = 0;
};

// Implemented by whatever has an opacity (fading groups, images, texts).
class IAlphaTarget {
public:
    virtual ~IAlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

namespace tween_detail {

inline float LerpValue(float a, float b, float k) { return a + (b - a) * k; }
inline Vector2 LerpValue(const Vector2& a, const Vector2& b, float k) { return a + (b - a) * k; }
inline Vector3 LerpValue(const Vector3& a, const Vector3& b, float k) { return a + (b - a) * k; }
inline Vector4 LerpValue(const Vector4& a, const Vector4& b, float k) { return a + (b - a) * k; }
inline Color LerpValue(const Color& a, const Color& b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// The state of one tween; the value it moves is behind Capture/Apply.
class Core {
public:
    virtual ~Core() = default;
    // Reads the start value (when the delay is over).
    virtual void Capture() = 0;
    // Writes the value at eased progress `k` (may lie outside 0..1 for overshooting eases).
    virtual void Apply(float k) = 0;

    float duration = 0.f;
    float delay = 0.f;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    std::function<void()> onComplete;

    // Bookkeeping of the system.
    double elapsed = 0.0;  // past the delay
    double delayElapsed = 0.0;
    bool started = false;
    bool done = false;
    long createdFrame = 0;
    // Liveness of what the tween writes to; empty when the caller vouches for it.
    LifeMark life;
    // Addresses that Tween::Kill(target) matches.
    std::vector<const void*> keys;
};

template <typename T>
class ValueCore final : public Core {
public:
    ValueCore(std::function<T()> g, std::function<void(const T&)> s, T e)
        : getter(std::move(g)), setter(std::move(s)), end(e) {}
    void Capture() override { start = getter ? getter() : end; }
    void Apply(float k) override {
        if (setter) setter(LerpValue(start, end, k));
    }
    std::function<T()> getter;
    std::function<void(const T&)> setter;
    T start{};
    T end{};
};

}  // namespace tween_detail

// A handle to a tween. Copies refer to the same tween; every operation on a handle
// whose tween has ended (completed, killed, or its target destroyed) does nothing.
class Tween {
public:
    Tween() = default;

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // `loops` cycles in all (-1 endless); Yoyo plays every second cycle backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> callback);
    // true: runs on real time, so it moves while the game is paused (time scale 0).
    Tween& SetUpdate(bool independentUpdate);
    // Ends the tween silently once `owner` is destroyed (for tweens built with To).
    Tween& SetLink(const EngineObject& owner);
    // One more address that Tween::Kill(target) finds this tween by.
    Tween& SetTarget(const void* target);

    // Stops it. With `complete` the value jumps to its end and OnComplete runs.
    void Kill(bool complete = false);
    bool IsActive() const;
    // Seconds played past the delay (0 before start or once ended).
    float Elapsed() const;

    // Transform tweens; killed by the transform's or its object's address.
    static Tween Move(Transform& target, const Vector3& to, float duration);
    static Tween LocalMove(Transform& target, const Vector3& to, float duration);
    static Tween Scale(Transform& target, const Vector3& to, float duration);
    static Tween Scale(Transform& target, float to, float duration) { return Scale(target, Vector3(to), duration); }
    // Interface tweens; when the target is an engine object its lifetime is watched.
    static Tween AnchorPos(IAnchoredPositionTarget& target, const Vector2& to, float duration);
    static Tween Fade(IAlphaTarget& target, float to, float duration);

    // Any value with a getter and a setter (float, Vector2, Vector3, Vector4, Color).
    template <typename T>
    static Tween To(std::function<T()> getter, std::function<void(const T&)> setter, const T& to,
                    float duration) {
        return Add(std::make_shared<tween_detail::ValueCore<T>>(std::move(getter), std::move(setter), to),
                   duration);
    }

    // Kills every tween found by this address (its target, the target's object, or an
    // address given with SetTarget). Returns how many were killed.
    static int Kill(const void* target, bool complete = false);
    template <typename T>
        requires(!std::is_void_v<T>)
    static int Kill(const T* target, bool complete = false) {
        if constexpr (std::is_polymorphic_v<T>) {
            const void* full = target ? dynamic_cast<const void*>(target) : nullptr;
            if (full && full != static_cast<const void*>(target))
                return Kill(static_cast<const void*>(target), complete) + Kill(full, complete);
        }
        return Kill(static_cast<const void*>(target), complete);
    }
    static bool IsTweening(const void* target);
    static void KillAll();
    // Tweens not yet ended; one whose target was destroyed ends at the next frame's update.
    static int ActiveCount();

private:
    friend class TweenSystem;
    explicit Tween(std::weak_ptr<tween_detail::Core> core) : core_(std::move(core)) {}
    static Tween Add(std::shared_ptr<tween_detail::Core> core, float duration);
    std::shared_ptr<tween_detail::Core> Live() const;

    std::weak_ptr<tween_detail::Core> core_;
};

class TweenSystem : public EngineSystem {
public:
    int order() const override { return 50; }
    void LateUpdate(float dt) override;

    Tween Add(std::shared_ptr<tween_detail::Core> core);
    int KillTarget(const void* target, bool complete);
    bool IsTweening(const void* target) const;
    void KillAll();
    int ActiveCount() const;
    // Ends one tween; with `complete` it lands on its end value and reports completion.
    void Finish(tween_detail::Core& core, bool complete);

private:
    void Advance(tween_detail::Core& core, double dt);
    void Sweep();

    std::vector<std::shared_ptr<tween_detail::Core>> tweens_;
    bool updating_ = false;
};
