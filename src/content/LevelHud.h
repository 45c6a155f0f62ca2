// The level screen's readings along the top: the level number, the coin balance, the
// kills out of all opponents (the claim multiplier on a boss level) and the boxes broken;
// a restart button; and the red flash when the monster is hit.
#pragma once

class Transform;
class RoomControll;

namespace content {

// Builds the readings into `freeArea` (the part of the screen the banner leaves free)
// and the flash over the whole `canvas`.
void BuildLevelHud(Transform* canvas, Transform* freeArea, const RoomControll& room);
// The red flash over the whole `canvas` each time the monster loses health.
void BuildHitFlash(Transform* canvas);

// A "FINISH!" banner under `freeArea`, shown by every exit of the level as the monster
// steps in. Call once the level's cells are built.
void BuildFinishBanner(Transform* freeArea);

}  // namespace content
