// Object templates of the opponents that fight back, for level builders and tests: the
// boss with its five monster models and fear icon, the defender with its gun, warning
// sign, shot sound and bullet, and the PvP bot with one model per monster. Origins are at
// the feet, so a builder places them on the floor.
#pragma once

#include <vector>

#include "enemies/UnitSkin.h"
#include "platform/core/Core.h"

namespace BossPrefabs {

// Boss models are this many times a monster's size.
inline constexpr float BossScale = 1.5f;
// How far above a boss's feet its health bar floats.
inline constexpr float BossBarHeight = 3.6f;

// A boss whose models copy the monsters EnemyBoss::MonsterOfModel names, in the skins of
// `looks` (by monster number; monsters missing from it get a plain colour).
Prefab Boss(std::vector<MonsterLook> looks = {});
// A defender with its bullet template, shot sound and warning sign.
Prefab Defender();
// The defender's bullet: a small glowing ball with a trail, a trigger on a kinematic body.
Prefab DefenderBullet();
// A PvP bot with one model per monster of `looks` (at least one).
Prefab PvPBot(std::vector<MonsterLook> looks);

}  // namespace BossPrefabs
