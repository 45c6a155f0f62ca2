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
