/*
 * Ticks the PvP arena countdown once a frame and carries its remainder between runs through
 * PlayerPrefs. The first instance loads the stored remainder in Awake and writes it back on pause,
 * resume and destruction, while duplicates do neither. Loading only fills in the time left;
 * InitNewPvpArenaTimer is what sets the countdown running.
 */
#include "offers/TimersHandler.h"

#include <cmath>

#include "platform/storage/Settings.h"

TimersHandler* TimersHandler::Instance = nullptr;

void TimersHandler::Awake() {
    if (!ClaimFirstInstance(Instance, this)) {
        duplicate_ = true;
        return;
    }
    // Must come before the load: the fresh Timer has a remainder of 0 and would wipe a loaded one.
    PvPTimer = Timer(600.f);
    LoadTimeData();
}

void TimersHandler::Update() {
    if (duplicate_) return;
    PvPTimer.Tick(Time::deltaTime());
}

void TimersHandler::OnApplicationPause(bool /*paused*/) {
    if (duplicate_) return;
    SaveTimeData();
}

void TimersHandler::OnDestroy() {
    if (Instance != this) return;
    // Quitting on desktop pauses nothing first, so the run's last remainder is kept here.
    if (Settings::Current()) SaveTimeData();
    Instance = nullptr;
}

void TimersHandler::InitNewPvpArenaTimer(std::function<void()> onCountdownFinishedResult) {
    InitTimer(PvPTimer, std::move(onCountdownFinishedResult));
}

void TimersHandler::InitTimer(Timer& timer, std::function<void()> onCountdownFinishedResult) {
    timer.Start(std::move(onCountdownFinishedResult));
}

void TimersHandler::ResetPvpArenaTimer() {
    // A running timer stays flagged as running and ends on its next Tick, so the old action is
    // replaced to keep it from firing then.
    PvPTimer.OnCountdownFinished = [] {};
    PvPTimer.TimeRemainingSeconds = 0.f;
}

void TimersHandler::ClearPvpArenaTimerData() {
    // The live timer is untouched: while it still holds time, the next SaveTimeData writes that
    // over this 0.
    PlayerPrefs::SetFloat(PvPArenaTimeKey, 0.f);
}

Timer* TimersHandler::GetTimer(TimerType timerType) {
    switch (timerType) {
        case TimerType::PvpArena:
            return &PvPTimer;
    }
    return nullptr;
}

std::string TimersHandler::RemainingTime(TimerType timerType) const {
    switch (timerType) {
        case TimerType::PvpArena:
            return FormatRemaining(PvPTimer.TimeRemainingSeconds);
    }
    return FormatRemaining(0.f);
}

std::string TimersHandler::FormatRemaining(float seconds) {
    if (!std::isfinite(seconds)) seconds = 0.f;
    // Far beyond any countdown, and keeps the conversions below defined.
    if (seconds > 1e12f) seconds = 1e12f;
    // 125.7 gives 2 minutes and 5 seconds, so "02:05"; 6000 gives "100:00".
    long long minutes = static_cast<long long>(std::floor(seconds / 60.f));
    long long rest = static_cast<long long>(std::floor(std::fmod(seconds, 60.f)));
    // Tick can leave the remainder just below 0 for a frame; floor then gives -1 for both parts,
    // shown as "00:00".
    if (minutes < 0) minutes = 0;
    if (rest < 0) rest = 0;
    auto twoDigits = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return twoDigits(minutes) + ":" + twoDigits(rest);
}

void TimersHandler::LoadTimeData() {
    PvPTimer.TimeRemainingSeconds = 0.f;
    if (!PlayerPrefs::HasKey(PvPArenaTimeKey)) return;
    const float stored = PlayerPrefs::GetFloat(PvPArenaTimeKey, 0.f);
    // A value above 600 is accepted here; Timer::Start cuts it to the full length.
    if (!std::isfinite(stored) || stored < 0.f) {
        Debug::LogWarning(std::string("TimersHandler: stored ") + PvPArenaTimeKey + " " +
                          std::to_string(stored) +
                          " is not a remaining time; the PvP arena timer starts idle");
        return;
    }
    // Loaded as a paused countdown: it runs again only when the arena offer starts it.
    PvPTimer.TimeRemainingSeconds = stored;
}

void TimersHandler::SaveTimeData() {
    // A timer at 0 leaves the stored value alone; the arena offer writes 0 itself when used up.
    if (PvPTimer.TimeRemainingSeconds > 0.f)
        PlayerPrefs::SetFloat(PvPArenaTimeKey, PvPTimer.TimeRemainingSeconds);
    PlayerPrefs::Save();
}
