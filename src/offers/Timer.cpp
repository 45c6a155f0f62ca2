#include "offers/Timer.h"

void Timer::Start(std::function<void()> onCountdownFinished) {
    if (TimeRemainingSeconds == 0.f)
        TimeRemainingSeconds = OfferTimeSeconds;
    else if (TimeRemainingSeconds > OfferTimeSeconds)
        TimeRemainingSeconds = OfferTimeSeconds;
    _timerIsRunning = true;
    OnCountdownFinished = onCountdownFinished ? std::move(onCountdownFinished) : [] {};
}

void Timer::Tick(float deltaTime) {
    if (!_timerIsRunning) return;
    if (TimeRemainingSeconds > 0.f) {
        TimeRemainingSeconds -= deltaTime;
        return;
    }
    // The frame after the remainder reached or passed 0: the countdown ends here, once.
    TimeRemainingSeconds = 0.f;
    _timerIsRunning = false;
    // The action may start the timer again; keep it alive while it runs.
    std::function<void()> finished = OnCountdownFinished;
    finished();
}
