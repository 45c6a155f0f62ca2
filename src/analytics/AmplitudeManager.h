// The game's event catalogue as the rest of the game calls it. The catalogue that
// sends the events to the analytics services derives from this and sets Instance;
// until one exists, callers skip the report with a debug line.
#pragma once

#include <string>

#include "platform/core/Core.h"

class AmplitudeManager : public Component {
public:
    static AmplitudeManager* Instance;

    virtual void OnLevelStarted() = 0;
    virtual void OnLevelRestarted() = 0;
    virtual void OnLevelComplete() = 0;
    // The last opponent is gone (or the exit crossed), before any prompt or panel.
    virtual void OnLevelFinished() = 0;
    // The fail panel came up; `problemName` is the cause ("Water", "Hole", "TNT", ...).
    virtual void OnLevelFailed(const std::string& problemName) = 0;
    // The interstitial after a won level was closed.
    virtual void Inter_Completed() = 0;
    // The sound or vibration switch was flipped; `value` is the new state.
    virtual void OnLevelSoundButton(bool value) = 0;
    virtual void OnLevelVibroButton(bool value) = 0;

    // Runs `report` on the catalogue when there is one, else logs that `eventName` was skipped.
    template <typename Fn>
    static void Report(const char* eventName, Fn&& report) {
        if (Instance) {
            report(*Instance);
        } else {
            Debug::Log(std::string("analytics: no event catalogue; ") + eventName + " not reported");
        }
    }
};
