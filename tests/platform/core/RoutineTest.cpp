// Timed routines: game-time and real-time waits, frames, conditions, nesting and ending.
#include <gtest/gtest.h>

#include "platform/core/Core.h"

namespace {

// Test component whose coroutines note each step in a log, so a test can read both what ran and in
// what order. They are started through StartRoutine on the same runner, which ties each one to
// that component's enabled and active state.
class Runner : public Component {
public:
    std::vector<std::string> log;
    Routine Seconds(float s) {
        log.push_back("begin");
        co_await WaitForSeconds(s);
        log.push_back("end");
    }
    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        log.push_back("real");
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            // The frame number is read on resuming, so the log shows which frame woke the routine
            // as well as how often.
            log.push_back("frame " + std::to_string(Time::frameCount()));
        }
    }
    Routine Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    Routine Inner() {
        log.push_back("inner start");
        co_await WaitForSeconds(0.1f);
        log.push_back("inner end");
    }
    Routine Outer() {
        log.push_back("outer start");
        // Waits for the whole nested routine, its own wait included, so "inner end" is logged
        // before "outer end".
        co_await Inner();
        log.push_back("outer end");
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate();
        // The flag is asked for at the moment of resuming; a wake-up in the ordinary frame update
        // would log the other text.
        log.push_back(Time::inFixedTimeStep() ? "fixed in step" : "fixed outside");
    }
    Routine SelfDisabling() {
        co_await NextFrame();
        SetEnabled(false);
        log.push_back("after disable");  // still runs: the routine is on the stack
        // Once its owner is disabled, the routine is ended at this wait, and the line below is not
        // reached.
        co_await NextFrame();
        log.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // Declared before runner, so it is constructed first: the runner's initialiser creates an
    // object, and that needs an engine.
    Engine engine;
    Runner* runner = GameObject::Create("runner")->AddComponent<Runner>();
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenResumesAfterGameTime) {
    runner->StartRoutine(runner->Seconds(1.f));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
    // 0.9 s falls short of the 1 s wait; the further 0.15 s makes 1.05 s and passes it.
    engine.RunFor(0.9);
    EXPECT_EQ(runner->log.size(), 1u);
    engine.RunFor(0.15);
    EXPECT_EQ(runner->log.back(), "end");
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroRealTimeWaitsDoNot) {
    Time::SetTimeScale(0.f);
    runner->StartRoutine(runner->Seconds(0.5f));
    runner->StartRoutine(runner->Realtime(0.5f));
    // Far longer than either wait, yet only the real-time one ends. The scaled wait has used up
    // nothing, so it still needs its full 0.5 s of the 0.6 s run below.
    engine.RunFor(2.0);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin", "real"}));
    Time::SetTimeScale(1.f);
    engine.RunFor(0.6);
    EXPECT_EQ(runner->log.back(), "end");
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    // Brings the frame count to 1 before the routine starts, so its first resume falls in frame 2
    // and the third in frame 4.
    engine.Tick(1 / 60.f);
    runner->StartRoutine(runner->Frames(3));
    engine.StepFrames(3);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"frame 2", "frame 3", "frame 4"}));
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    bool flag = false;
    // The routine keeps a pointer to this local, so it has to finish or be ended before the test
    // returns.
    runner->StartRoutine(runner->Until(&flag));
    engine.StepFrames(10);
    EXPECT_TRUE(runner->log.empty());
    flag = true;
    engine.Tick(1 / 60.f);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"until"}));
}

TEST_F(RoutineTest, AwaitedRoutineRunsAsAStep) {
    auto h = runner->StartRoutine(runner->Outer());
    // The handle stands for the outer routine, which counts as running while it waits on the inner
    // one.
    EXPECT_TRUE(h.running());
    engine.RunFor(0.2);
    EXPECT_EQ(runner->log,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, WaitForFixedUpdateResumesInThePhysicsStep) {
    runner->StartRoutine(runner->Fixed());
    engine.StepFrames(3);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"fixed in step"}));
}

TEST_F(RoutineTest, DisablingOrDestroyingTheComponentEndsItsRoutines) {
    auto a = runner->StartRoutine(runner->Seconds(0.5f));
    runner->SetEnabled(false);
    // Disabling ends the routine at once, with no tick in between.
    EXPECT_FALSE(a.running());
    runner->SetEnabled(true);
    auto b = runner->StartRoutine(runner->Outer());
    Destroy(&runner->gameObject());
    // Lets the destroy take effect at a frame's end. From here on the runner must not be used, so
    // only the handle and the engine's count are checked.
    engine.RunFor(1.0);
    EXPECT_FALSE(b.running());
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsRoutines) {
    auto h = runner->StartRoutine(runner->Seconds(0.5f));
    runner->gameObject().SetActive(false);
    runner->gameObject().SetActive(true);
    // Twice the wait, so a routine revived by the reactivation would have logged "end".
    engine.RunFor(1.0);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, RoutineThatDisablesItsOwnerStopsAtItsNextWait) {
    runner->StartRoutine(runner->SelfDisabling());
    // The first frame reaches "after disable"; the remaining four would log "never" if the routine
    // had survived its wait.
    engine.StepFrames(5);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"after disable"}));
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatOne) {
    auto a = runner->StartRoutine(runner->Seconds(0.2f));
    auto b = runner->StartRoutine(runner->Realtime(0.2f));
    runner->StopRoutine(a);
    // Both waits are 0.2 s and have run out by now, so the missing "end" comes from the stop
    // alone. "begin" was logged before it.
    engine.RunFor(0.5);
    EXPECT_FALSE(a.running());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin", "real"}));
}

TEST_F(RoutineTest, InactiveComponentCannotStartARoutine) {
    LogCapture logs;
    runner->SetEnabled(false);
    // The call builds the routine before StartRoutine refuses it; the empty log shows that its
    // body did not begin.
    auto h = runner->StartRoutine(runner->Seconds(0.1f));
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(runner->log.empty());
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "StartRoutine"));
}

}  // namespace
