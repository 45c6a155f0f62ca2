// One countdown of play time, owned by the timers handler. It advances only while
// running, on scaled game time, and runs its completion action once per start.
#pragma once

#include <functional>

class Timer {
public:
    explicit Timer(float offerTimeSeconds) : OfferTimeSeconds(offerTimeSeconds) {}

    // Full length of the countdown, in seconds.
    float OfferTimeSeconds;
    // Seconds left; 0 when idle or finished.
    float TimeRemainingSeconds = 0.f;
    bool _timerIsRunning = false;
    // Run once when the countdown reaches 0; a no-op until a start sets it.
    std::function<void()> OnCountdownFinished = [] {};

    // A remainder of exactly 0 starts a fresh countdown; one above the full length is cut
    // down to it; a smaller one (kept from an earlier run) resumes.
    void Start(std::function<void()> onCountdownFinished);
    // One frame of `deltaTime` seconds of scaled game time.
    void Tick(float deltaTime);
};
