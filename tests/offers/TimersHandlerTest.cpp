// The PvP arena countdown: what a start does with a remainder kept from an earlier
// run, that it follows game time only, that its action runs once, and its text.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "offers/TimersHandler.h"
#include "platform/core/Core.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

namespace {

// Runs a real TimersHandler through simulated sessions of the game and checks its countdown, its
// stored remainder and its text. One temporary directory lasts for the whole test, while the store
// and the engine are rebuilt for each session, so what one session leaves in the file is what the
// next one loads. A test makes a handler, which loads the remainder at once but does not count,
// then starts it with InitNewPvpArenaTimer and moves time on through the engine. The store has to
// be open and current before a handler is made, and has to outlast the engine.
constexpr float kFrame = 1.f / 60.f;

class TimersHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { OpenRun(); }
    void TearDown() override { CloseRun(); }

    // A run of the game: a store opened on the save file and a fresh engine.
    void OpenRun() {
        // The store is made current before the engine exists, because a handler loads its
        // remainder as soon as it is added.
        settings = std::make_unique<Settings>();
        ASSERT_TRUE(settings->Open(dir.file("settings.db")));
        Settings::SetCurrent(settings.get());
        engine = std::make_unique<Engine>();
    }
    void CloseRun() {
        // The engine goes first, while the store is still open and current, so that whatever is
        // saved as the game ends still reaches the file.
        engine.reset();
        Settings::SetCurrent(nullptr);
        settings.reset();
    }
    void Restart() {
        CloseRun();
        OpenRun();
    }
    // What an earlier run left under the key (nothing for a fresh install); takes effect
    // from the next run on.
    void RestartWithStored(std::optional<float> stored) {
        // The running session is closed before a second store opens the same file, and the inner
        // block closes that store again before OpenRun.
        CloseRun();
        {
            Settings earlier;
            ASSERT_TRUE(earlier.Open(dir.file("settings.db")));
            // Removes what an earlier case of a table wrote, so that nullopt really means a
            // missing key.
            earlier.DeleteAll();
            // Tests whether a value was given, not whether it is non-zero: 0 is written and gives
            // a different case from no key.
            if (stored) earlier.SetFloat(TimersHandler::PvPArenaTimeKey, *stored);
        }
        OpenRun();
    }
    TimersHandler* MakeHandler() { return GameObject::Create("Timers")->AddComponent<TimersHandler>(); }

    // Declared first and so destroyed last, after the store that has its file open in it. Restart
    // leaves it alone, which is what carries values over.
    TempDir dir;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Engine> engine;
};

TEST_F(TimersHandlerTest, StartUsesTheRemainderKeptFromTheLastRun) {
    struct Case {
        const char* name;
        std::optional<float> stored;
        float loaded;
        float afterStart;
    } cases[] = {
        {"fresh install", std::nullopt, 0.f, 600.f},      {"used up (0 written)", 0.f, 0.f, 600.f},
        {"250 left resumes at 250", 250.f, 250.f, 250.f}, {"exactly the full length", 600.f, 600.f, 600.f},
        {"900 is cut to 600", 900.f, 900.f, 600.f},
    };
    // Each case gets its own session. A start keeps a remainder between 0 and 600, as with 250,
    // takes the full 600 when nothing is left, and cuts 900 down to 600.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWithStored(c.stored);
        TimersHandler* h = MakeHandler();
        EXPECT_FLOAT_EQ(h->PvPTimer.TimeRemainingSeconds, c.loaded);
        EXPECT_FALSE(h->PvPTimer._timerIsRunning) << "a loaded remainder waits for the offer to start it";
        engine->RunFor(5.0);
        EXPECT_FLOAT_EQ(h->PvPTimer.TimeRemainingSeconds, c.loaded) << "not started, not counting";

        h->InitNewPvpArenaTimer([] {});
        EXPECT_FLOAT_EQ(h->PvPTimer.TimeRemainingSeconds, c.afterStart);
        EXPECT_TRUE(h->PvPTimer._timerIsRunning);
    }
}

TEST_F(TimersHandlerTest, RemainderSavedOnPauseCarriesOverARestartAndClosedTimeDoesNotCount) {
    TimersHandler* h = MakeHandler();
    h->InitNewPvpArenaTimer([] {});
    // 600 less 100 seconds leaves 500. The tolerance of 0.3 allows for a little more than one step
    // of 0.25 s.
    engine->RunFor(100.0, 0.25f);
    engine->SetApplicationPaused(true);
    // The default of -1 makes a missing key fail the check that follows.
    const float saved = settings->GetFloat(TimersHandler::PvPArenaTimeKey, -1.f);
    EXPECT_NEAR(saved, 500.f, 0.3f);

    // The game is closed for a while: only the next run's play time counts.
    Restart();
    h = MakeHandler();
    EXPECT_FLOAT_EQ(h->PvPTimer.TimeRemainingSeconds, saved);
    engine->RunFor(30.0, 0.25f);
    // Thirty seconds of play change nothing, since the new handler has only loaded the value and
    // has not been started.
    EXPECT_FLOAT_EQ(h->PvPTimer.TimeRemainingSeconds, saved);

    h->InitNewPvpArenaTimer([] {});
    engine->RunFor(10.0, 0.25f);
    EXPECT_NEAR(h->PvPTimer.TimeRemainingSeconds, saved - 10.f, 0.3f);
    // About 490 seconds are left, which is 8 minutes and 10 seconds.
    EXPECT_EQ(h->RemainingTime(TimerType::PvpArena), "08:10");
}

TEST_F(TimersHandlerTest, PauseAndResumeBothSaveButATimerAtZeroLeavesTheStoredValue) {
    TimersHandler* h = MakeHandler();
    h->InitNewPvpArenaTimer([] {});
    engine->RunFor(1.0);
    engine->SetApplicationPaused(true);
    const float atPause = settings->GetFloat(TimersHandler::PvPArenaTimeKey);
    engine->SetApplicationPaused(false);
    engine->RunFor(1.0);
    engine->SetApplicationPaused(true);
    engine->SetApplicationPaused(false);
    EXPECT_LT(settings->GetFloat(TimersHandler::PvPArenaTimeKey), atPause);

    // A marker that the timer, still near 598, could not have written itself. If it survives the
    // pause, the pause wrote nothing.
    settings->SetFloat(TimersHandler::PvPArenaTimeKey, 123.f);
    h->ResetPvpArenaTimer();
    engine->SetApplicationPaused(true);
    EXPECT_FLOAT_EQ(settings->GetFloat(TimersHandler::PvPArenaTimeKey), 123.f);

    // Clearing, unlike a reset, does write to the store. The default of -1 tells a stored 0 from a
    // deleted key.
    h->ClearPvpArenaTimerData();
    EXPECT_FLOAT_EQ(settings->GetFloat(TimersHandler::PvPArenaTimeKey, -1.f), 0.f);
}

TEST_F(TimersHandlerTest, CountdownStandsStillWhileGameTimeIsStopped) {
    TimersHandler* h = MakeHandler();
    h->InitNewPvpArenaTimer([] {});
    engine->RunFor(2.0);
    const float before = h->PvPTimer.TimeRemainingSeconds;
    // The scale is global, so it is put back to 1 below before the countdown is expected to move
    // again.
    Time::SetTimeScale(0.f);
    engine->RunFor(20.0);
    EXPECT_FLOAT_EQ(h->PvPTimer.TimeRemainingSeconds, before);
    Time::SetTimeScale(1.f);
    engine->RunFor(1.0);
    EXPECT_NEAR(h->PvPTimer.TimeRemainingSeconds, before - 1.f, 0.05f);
}

TEST_F(TimersHandlerTest, CompletionActionRunsOnceAfterReachingZeroPerStart) {
    // A tenth of a second is only a few frames, so the end can be walked through one frame at a
    // time.
    RestartWithStored(0.1f);
    TimersHandler* h = MakeHandler();
    int finished = 0;
    h->InitNewPvpArenaTimer([&] { ++finished; });
    // The loop stops right after the frame that brings the remainder to 0. The action belongs to
    // the next frame, so the count must still be 0 here.
    while (h->PvPTimer.TimeRemainingSeconds > 0.f) {
        EXPECT_EQ(finished, 0);
        engine->Tick(kFrame);
    }
    EXPECT_EQ(finished, 0) << "the frame that reaches 0 only counts down";
    engine->Tick(kFrame);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(h->PvPTimer.TimeRemainingSeconds, 0.f);
    EXPECT_FALSE(h->PvPTimer._timerIsRunning);
    engine->RunFor(5.0);
    EXPECT_EQ(finished, 1);

    // A second start counts the full length again and finishes once more.
    h->InitNewPvpArenaTimer([&] { ++finished; });
    EXPECT_FLOAT_EQ(h->PvPTimer.TimeRemainingSeconds, 600.f);
    // 599 seconds stop short of the end and 2 more pass it, which leaves about a second on either
    // side for step rounding and for the extra frame before the action.
    engine->RunFor(599.0, 0.25f);
    EXPECT_EQ(finished, 1);
    engine->RunFor(2.0, 0.25f);
    EXPECT_EQ(finished, 2);
}

TEST_F(TimersHandlerTest, ResetDropsTheCompletionAction) {
    TimersHandler* h = MakeHandler();
    int finished = 0;
    h->InitNewPvpArenaTimer([&] { ++finished; });
    engine->RunFor(1.0);
    // The reset must stop the timer as well as set it to 0: a running timer at 0 would run its
    // action on the next frame.
    h->ResetPvpArenaTimer();
    engine->RunFor(1.0);
    EXPECT_EQ(finished, 0);
    EXPECT_FLOAT_EQ(h->PvPTimer.TimeRemainingSeconds, 0.f);
    EXPECT_FALSE(h->PvPTimer._timerIsRunning);
}

TEST_F(TimersHandlerTest, RemainingTimeText) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {
        {600.f, "10:00"}, {75.5f, "01:15"},  {9.f, "00:09"},   {59.99f, "00:59"},  {60.f, "01:00"},
        {0.f, "00:00"},   {-0.01f, "00:00"}, {-75.f, "00:00"}, {6000.f, "100:00"}, {3599.5f, "59:59"},
    };
    TimersHandler* h = MakeHandler();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The field is set directly, without a start, since the text depends on the remainder
        // alone. Fractions are cut off (59.99 gives 00:59), negatives show as 00:00, and minutes
        // do not roll over into hours (6000 / 60 = 100).
        h->PvPTimer.TimeRemainingSeconds = c.seconds;
        EXPECT_EQ(h->RemainingTime(TimerType::PvpArena), c.text);
    }
}

TEST_F(TimersHandlerTest, FirstHandlerKeepsTheRunAndSurvivesSceneLoads) {
    SceneManager::RegisterScene("Other", [](Scene&) {});
    TimersHandler* first = MakeHandler();
    // Held by Ref because this object gets destroyed: the Ref then tests false, where a plain
    // pointer would dangle.
    Ref<TimersHandler> second = MakeHandler();
    engine->StepFrames(1);
    EXPECT_EQ(TimersHandler::Instance, first);
    EXPECT_FALSE(second) << "a later handler removes itself";

    first->InitNewPvpArenaTimer([] {});
    ASSERT_TRUE(engine->LoadSceneNow("Other"));
    engine->RunFor(1.0);
    // An ASSERT, because the next line reads through first and must not do so if the scene load
    // destroyed it.
    ASSERT_EQ(TimersHandler::Instance, first);
    EXPECT_NEAR(first->PvPTimer.TimeRemainingSeconds, 599.f, 0.05f);
}

TEST_F(TimersHandlerTest, StoredValueThatIsNoRemainderStartsIdleWithAWarning) {
    RestartWithStored(-40.f);
    // The capture has to exist before the handler, because the warning comes while the stored
    // value is loaded.
    LogCapture log;
    TimersHandler* h = MakeHandler();
    EXPECT_FLOAT_EQ(h->PvPTimer.TimeRemainingSeconds, 0.f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PvPArenaTime"));
    h->InitNewPvpArenaTimer([] {});
    EXPECT_FLOAT_EQ(h->PvPTimer.TimeRemainingSeconds, 600.f);
}

TEST_F(TimersHandlerTest, QuittingKeepsTheLastRemainder) {
    TimersHandler* h = MakeHandler();
    h->InitNewPvpArenaTimer([] {});
    engine->RunFor(3.0);
    const float left = h->PvPTimer.TimeRemainingSeconds;
    // No pause is sent here, so playing and closing the game must be enough to leave the remainder
    // in the store.
    Restart();
    EXPECT_FLOAT_EQ(MakeHandler()->PvPTimer.TimeRemainingSeconds, left);
}

}  // namespace
