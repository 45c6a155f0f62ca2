// The run-long owner of the countdowns that gate timed offers. Countdowns advance on
// game time while the game runs; the remainder is saved whenever the application is
// paused or resumed and read back at creation, so it carries over to the next run
// (time with the game closed does not count).
#pragma once

#include <functional>
#include <string>

#include "offers/Timer.h"
#include "offers/TimerType.h"
#include "platform/core/Core.h"

class TimersHandler : public Component {
public:
    // The first handler created; later ones destroy themselves.
    static TimersHandler* Instance;
    static constexpr const char* PvPArenaTimeKey = "PvPArenaTime";

    // The PvP arena countdown: 600 seconds of play time.
    Timer PvPTimer{600.f};

    // Starts (or resumes) the PvP countdown with the given completion action.
    void InitNewPvpArenaTimer(std::function<void()> onCountdownFinishedResult);
    void InitTimer(Timer& timer, std::function<void()> onCountdownFinishedResult);
    // Clears the completion action and the remainder; the countdown is then idle.
    void ResetPvpArenaTimer();
    // Writes 0 under "PvPArenaTime" (the countdown has been used up).
    void ClearPvpArenaTimerData();
    // "mm:ss" of the named timer's remainder ("00:00" for a kind without a timer).
    std::string RemainingTime(TimerType timerType) const;
    // The timer of that kind, or null.
    Timer* GetTimer(TimerType timerType);
    void LoadTimeData();
    void SaveTimeData();

    // "mm:ss" of `seconds`: whole minutes (at least two digits, not capped), whole seconds.
    static std::string FormatRemaining(float seconds);

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    bool duplicate_ = false;
};
