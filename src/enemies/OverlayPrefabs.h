// Default templates of the combat overlay, for level builders and tests: the edge arrow
// the room copies for each enemy and heart, the health bar over an enemy, and the
// monster's own bar. Art is plain: named pictures in flat colours, drawn as the renderer
// knows them.
#pragma once

#include "platform/core/Core.h"

namespace OverlayPrefabs {

// Size of an arrow, in interface pixels; its pivot is the tip, so the tip touches the
// screen edge and the body with its icon stays on screen.
inline constexpr Vector2 ArrowSize{96.f, 128.f};
// How far above an enemy's feet its health bar floats, in scene units.
inline constexpr float EnemyBarHeight = 2.6f;

// An edge arrow (TargetPointer) with its arrow and icon pictures, for the room's
// targetPointerTemplate. Copies share the pictures.
Prefab TargetPointerTemplate();
// An enemy health bar (HealthUI) on a small canvas in the scene that faces the camera;
// parent it under the enemy. With useFlag it carries the name-and-flag part.
Prefab EnemyHealthBar(bool useFlag = false);
// The monster's health bar (InfoPlayerHPUI); parent it under a screen canvas.
Prefab MonsterHealthBar();
// How far above the monster's feet its label floats in the PvP arena, clear of its bar.
inline constexpr float PlayerLabelHeight = 3.4f;
// The player's own label in the PvP arena (FlagNamePlayer, in use): the phone's flag and
// "You" on a small canvas in the scene that faces the camera; parent it under the monster.
Prefab PlayerLabel();

}  // namespace OverlayPrefabs
