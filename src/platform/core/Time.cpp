/*
 * Time is read and scaled through one pointer that starts at the stopped clock, so a scale set
 * before it is repointed lands there.
 */
#include "platform/core/Time.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"

GameClock Time::stopped_;
GameClock* Time::current_ = &Time::stopped_;

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.f) {
        Debug::LogWarning("Time: time scale " + std::to_string(scale) + " refused; it stays " +
                          std::to_string(current_->timeScale));
        return;
    }
    current_->timeScale = scale;
}
