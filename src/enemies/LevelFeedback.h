// The sound and haptics cues the level objects give, through the run-long sound player
// and the scene's haptics component. Both may be missing from a scene (tests, a level
// built without them); the cue is then skipped with a line in the debug log.
#pragma once

#include <string>

#include "platform/core/Core.h"

class Vibrations;

namespace LevelFeedback {
// The scene's haptics component, looked up by its object's name; none when the scene has
// no such object.
Ref<Vibrations> FindVibrations(const std::string& who);
// One strong pulse.
void Draw(const Ref<Vibrations>& vibrations);
void PlayBoneCrack();
// A death cry a moment later.
void PlayEnemy();
void PlayHitWall();
}  // namespace LevelFeedback
