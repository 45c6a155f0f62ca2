// Tweens: timing on game and real time, delays, loops, completion, kill and the end of targets.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/anim/Tween.h"
#include "platform/core/Core.h"

namespace {

// Checks tweens by starting them on small scene objects, running the engine for a set time and
// comparing values with ones worked out by hand. A tween moves only as the engine ticks, reads its
// starting value when it really starts, and leaves the active set when it finishes, is killed or
// loses its target. Tables of cases cover the clocks, the loop types and the ways to kill. The
// active tweens and the time scale are global, so counts cover whatever the test has started, and
// the fixture sets the scale back to 1.
constexpr float kFrame = 1.f / 60.f;

// An interface element in miniature: a component with an anchored position and an opacity.
class FakeRect : public Component, public IAnchoredPositionTarget, public IAlphaTarget {
public:
    Vector2 anchored{0.f};
    float alpha = 1.f;
    Vector2 GetAnchoredPosition() const override { return anchored; }
    void SetAnchoredPosition(const Vector2& p) override { anchored = p; }
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

class TweenTest : public ::testing::Test {
protected:
    // Set at both ends, because some cases pause the game clock and the scale would carry over
    // into the next test.
    TweenTest() { Time::SetTimeScale(1.f); }
    ~TweenTest() override { Time::SetTimeScale(1.f); }
    Transform& MakeObject(const char* name = "thing") { return GameObject::Create(name)->transform(); }
    Engine engine;
};

struct ClockCase {
    const char* name;
    float timeScale;
    bool realTime;
    // Whether the tween has reached its target after 1.5 s, half a second more than it lasts.
    bool expectArrived;
};

std::ostream& operator<<(std::ostream& os, const ClockCase& c) {
    return os << c.name;
}

class TweenClockTest : public TweenTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TweenClockTest, RunsOnTheClockItAskedFor) {
    const ClockCase& c = GetParam();
    Transform& t = MakeObject();
    int completed = 0;
    Tween::Move(t, Vector3(10.f, 0.f, 0.f), 1.f).SetUpdate(c.realTime).OnComplete([&] { ++completed; });
    // Changed after the tween was made, so the tween must follow the scale as it runs and not one
    // it took at the start.
    Time::SetTimeScale(c.timeScale);
    engine.RunFor(1.5);
    if (c.expectArrived) {
        EXPECT_FLOAT_EQ(t.position().x, 10.f);
        EXPECT_EQ(completed, 1);
    } else {
        EXPECT_FLOAT_EQ(t.position().x, 0.f);
        EXPECT_EQ(completed, 0);
        // A tween on a paused clock waits; it must not be dropped or completed.
        EXPECT_EQ(Tween::ActiveCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, TweenClockTest,
                         ::testing::Values(ClockCase{"GameTimePaused", 0.f, false, false},
                                           ClockCase{"RealTimePaused", 0.f, true, true},
                                           ClockCase{"GameTimeRunning", 1.f, false, true},
                                           ClockCase{"RealTimeRunning", 1.f, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, EndsOnTargetAtItsDurationAndCompletesOnce) {
    Transform& t = MakeObject();
    int completed = 0;
    // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75, so a scale going from 1 to 2 stands at
    // 1.75.
    Tween tween = Tween::Scale(t, 2.f, 1.f).OnComplete([&] { ++completed; });
    engine.RunFor(0.5);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(completed, 0);
    // OutQuad by default: three quarters of the way at half time.
    EXPECT_NEAR(t.localScale().x, 1.75f, 0.02f);
    engine.RunFor(0.5);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween.IsActive());
    // Compared exactly: the last step must set the target value itself and not a rounded one near
    // it.
    EXPECT_EQ(t.localScale(), Vector3(2.f));
    // Another second shows that a finished tween neither completes again nor stays in the active
    // set.
    engine.RunFor(1.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsTheValueWhenItStarts) {
    Transform& t = MakeObject();
    // Waits until 0.5 s and arrives at 1.0 s. The checks fall at 0.45 s (still waiting), 0.75 s
    // (half way from 2 to 4, so 3) and 1.05 s (arrived).
    Tween::LocalMove(t, Vector3(0.f, 4.f, 0.f), 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    engine.RunFor(0.25);
    // Moved by someone else during the delay: the tween starts from there.
    t.SetLocalPosition(Vector3(0.f, 2.f, 0.f));
    engine.RunFor(0.2);
    EXPECT_FLOAT_EQ(t.localPosition().y, 2.f);
    engine.RunFor(0.3);  // 0.25 s past the delay
    EXPECT_NEAR(t.localPosition().y, 3.f, 0.05f);
    engine.RunFor(0.3);
    EXPECT_FLOAT_EQ(t.localPosition().y, 4.f);
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float midValue;    // at 1.25 cycles
    float finalValue;  // after all cycles
};

std::ostream& operator<<(std::ostream& os, const LoopCase& c) {
    return os << c.name;
}

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, LoopsEndWhereTheirTypeSays) {
    const LoopCase& c = GetParam();
    Transform& t = MakeObject();
    int completed = 0;
    // One cycle takes 0.5 s, so 0.625 s is a quarter into the second. Yoyo is then on its way back
    // at 0.75, while Restart has begun again and stands at 0.25.
    Tween::LocalMove(t, Vector3(1.f, 0.f, 0.f), 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++completed; });
    engine.RunFor(0.625);
    EXPECT_NEAR(t.localPosition().x, c.midValue, 0.03f);
    // The callback belongs to the whole tween, so the end of the first cycle must not raise it.
    EXPECT_EQ(completed, 0);
    // The rest of all cycles and a little more: for three loops 1.5 - 0.625 + 0.05 = 0.925 s.
    engine.RunFor(0.5 * c.loops - 0.625 + 0.05);
    EXPECT_FLOAT_EQ(t.localPosition().x, c.finalValue);
    EXPECT_EQ(completed, 1);
}

INSTANTIATE_TEST_SUITE_P(Loops, TweenLoopTest,
                         ::testing::Values(LoopCase{"YoyoTwiceReturnsToStart", 2, LoopType::Yoyo, 0.75f, 0.f},
                                           LoopCase{"YoyoThriceEndsAtTarget", 3, LoopType::Yoyo, 0.75f, 1.f},
                                           LoopCase{"RestartTwiceEndsAtTarget", 2, LoopType::Restart, 0.25f,
                                                    1.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, EndlessYoyoPulseStaysBetweenItsEnds) {
    Transform& t = MakeObject();
    // A loop count of -1 never ends. The 600 ticks below make ten seconds, about 33 passes of 0.3
    // s each.
    Tween pulse = Tween::Scale(t, 1.2f, 0.3f).SetLoops(-1, LoopType::Yoyo);
    // Both start outside the range of the pulse, so that the first sample replaces them.
    float lo = 10.f, hi = 0.f;
    for (int i = 0; i < 600; ++i) {
        engine.Tick(kFrame);
        lo = std::min(lo, t.localScale().x);
        hi = std::max(hi, t.localScale().x);
    }
    EXPECT_TRUE(pulse.IsActive());
    // The pulse may not leave 1 to 1.2, and must come within 0.02 of each end, so a pulse stuck in
    // between would fail.
    EXPECT_GE(lo, 1.f);
    EXPECT_LT(lo, 1.02f);
    EXPECT_LE(hi, 1.2f);
    EXPECT_GT(hi, 1.18f);
}

// The three ways to reach a tween: through the transform it moves, through the object that owns
// that transform, or through its own handle.
enum class KillBy { Transform, Object, Handle };

struct KillCase {
    const char* name;
    KillBy by;
    bool complete;
};

std::ostream& operator<<(std::ostream& os, const KillCase& c) {
    return os << c.name;
}

class TweenKillTest : public TweenTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(TweenKillTest, KillStopsTheTween) {
    const KillCase& c = GetParam();
    Transform& t = MakeObject();
    Transform& other = MakeObject("other");
    int completed = 0;
    Tween tween = Tween::Move(t, Vector3(10.f, 0.f, 0.f), 1.f).OnComplete([&] { ++completed; });
    // A second tween on another object, which has to arrive untouched by any of the kills.
    Tween::Move(other, Vector3(5.f, 0.f, 0.f), 1.f);
    engine.RunFor(0.5);
    const float at = t.position().x;
    switch (c.by) {
        case KillBy::Transform:
            // Kill by target returns how many tweens it ended, so 1 also shows that the other
            // object's tween was not counted.
            EXPECT_EQ(Tween::Kill(&t, c.complete), 1);
            break;
        case KillBy::Object:
            EXPECT_EQ(Tween::Kill(&t.gameObject(), c.complete), 1);
            break;
        case KillBy::Handle:
            tween.Kill(c.complete);
            break;
    }
    EXPECT_FALSE(Tween::IsTweening(&t));
    engine.RunFor(1.0);
    // Completing jumps to the target and runs the callback once; a plain kill leaves the value
    // where it was and runs nothing.
    EXPECT_FLOAT_EQ(t.position().x, c.complete ? 10.f : at);
    EXPECT_EQ(completed, c.complete ? 1 : 0);
    // Another object's tween is not touched.
    EXPECT_FLOAT_EQ(other.position().x, 5.f);
}

INSTANTIATE_TEST_SUITE_P(Kills, TweenKillTest,
                         ::testing::Values(KillCase{"ByTransform", KillBy::Transform, false},
                                           KillCase{"ByObject", KillBy::Object, false},
                                           KillCase{"ByHandle", KillBy::Handle, false},
                                           KillCase{"ByTransformCompleting", KillBy::Transform, true},
                                           KillCase{"ByHandleCompleting", KillBy::Handle, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    Transform& t = MakeObject();
    auto* rect = t.gameObject().AddComponent<FakeRect>();
    int completed = 0;
    Tween::Move(t, Vector3(10.f, 0.f, 0.f), 1.f).OnComplete([&] { ++completed; });
    // The two interface tweens have a component as their target, which goes away together with its
    // object, so all three must end.
    Tween::AnchorPos(*rect, Vector2(100.f, 0.f), 1.f).OnComplete([&] { ++completed; });
    Tween::Fade(*rect, 0.f, 1.f).OnComplete([&] { ++completed; });
    engine.RunFor(0.3);
    EXPECT_EQ(Tween::ActiveCount(), 3);
    Destroy(&t.gameObject());
    // Destruction and the removal of the tweens take effect as frames run, so the count is read
    // only after two of them.
    engine.StepFrames(2);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    engine.RunFor(1.0);
    // Losing the target is not completion: no callback may run for an object that is gone.
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, InterfaceTargetsTweenAndAreKilledByTheirComponent) {
    auto* rect = GameObject::Create("coin")->AddComponent<FakeRect>();
    Tween::AnchorPos(*rect, Vector2(100.f, -50.f), 0.8f);
    Tween::Fade(*rect, 0.f, 0.2f);
    engine.RunFor(0.3);
    EXPECT_FLOAT_EQ(rect->alpha, 0.f);
    EXPECT_GT(rect->anchored.x, 10.f);
    // Only one is left to kill, because the fade lasted 0.2 s and had already finished after 0.3
    // s.
    EXPECT_EQ(Tween::Kill(rect), 1);
    const Vector2 at = rect->anchored;
    engine.RunFor(1.0);
    EXPECT_EQ(rect->anchored, at);
}

TEST_F(TweenTest, GetterSetterTweenLinkedToAnOwner) {
    GameObject* owner = GameObject::Create("owner");
    float value = 0.f;
    // This tween works on a plain variable and has no scene object of its own, so without the link
    // nothing would end it when the owner goes.
    Tween::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.f, 1.f)
        .SetEase(Ease::Linear)
        .SetLink(*owner);
    engine.RunFor(0.5);
    EXPECT_NEAR(value, 0.5f, 0.02f);
    Destroy(owner);
    engine.RunFor(1.0);
    // The value was about 0.5 when the owner was destroyed; a tween still running would have
    // reached 1.
    EXPECT_LT(value, 0.6f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, CompletionMayChainTheNextTween) {
    Transform& t = MakeObject();
    bool second = false;
    // The second tween is started from inside the first one's callback, while tweens are being
    // updated, and this must be allowed. Together they last 0.4 s, within the 0.5 s run below.
    Tween::LocalMove(t, Vector3(1.f, 0.f, 0.f), 0.2f).OnComplete([&] {
        Tween::LocalMove(t, Vector3(1.f, 1.f, 0.f), 0.2f).OnComplete([&] { second = true; });
    });
    engine.RunFor(0.5);
    EXPECT_TRUE(second);
    EXPECT_EQ(t.localPosition(), Vector3(1.f, 1.f, 0.f));
}

TEST_F(TweenTest, EndedHandleIsInert) {
    Transform& t = MakeObject();
    Tween tween = Tween::Scale(t, 0.f, 0.1f);
    engine.RunFor(0.2);
    EXPECT_FALSE(tween.IsActive());
    // Each call on an ended handle does nothing, but still returns the handle so that the chain
    // goes on. The callback would fail the test if Kill(true) were to complete the tween again.
    tween.SetDelay(1.f).SetLoops(-1).OnComplete([] { FAIL(); }).Kill(true);
    EXPECT_EQ(t.localScale(), Vector3(0.f));
    // A handle that never had a tween takes the same calls without harm.
    Tween empty;
    empty.Kill();
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, BadDurationIsRefusedWithAWarningAndEndsAtOnce) {
    LogCapture log;
    Transform& t = MakeObject();
    Tween::Scale(t, 3.f, -1.f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "duration"));
    // The warning comes when the tween is made, but the value arrives with the first tick, without
    // any gradual change.
    engine.Tick(kFrame);
    EXPECT_EQ(t.localScale(), Vector3(3.f));
}

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so its values must have no gaps from Linear to InOutBounce; a
    // curve placed after the last would not be covered.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(Easing::Name(static_cast<Ease>(e)));
        EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(e), 0.f), 0.f);
        EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(e), 1.f), 1.f);
        // Progress beyond the end is held at 1, so a frame that oversteps the duration cannot
        // overshoot the target.
        EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(e), 2.f), 1.f);
    }
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::InQuad, 0.5f), 0.25f);
    // OutBack passes its target before settling on it, so values above 1 are right in the middle
    // of a curve, though not at its ends.
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.8f), 1.f);
}

}  // namespace
