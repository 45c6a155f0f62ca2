// The game's event catalogue as the rest of the game calls it. The catalogue that
// sends the events to the analytics services derives from this and registers as
// Instance; until one exists, a quiet stand-in takes the reports and sends nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Core.h"

class AmplitudeManager : public Component {
public:
    static inline ServiceRef<AmplitudeManager> Instance;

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
};

template <>
struct NullService<AmplitudeManager> {
    static std::unique_ptr<AmplitudeManager> Make();
};
