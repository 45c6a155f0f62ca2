// Default object templates of the level objects, for level builders and tests: each
// builds its object with the tags, colliders, bodies, effects and components the level's
// rules expect, origin at the object's foot, so a builder places it on the floor.
// Art is plain: primitive shapes in flat colours and simple particle bursts.
#pragma once

#include "platform/core/Core.h"

namespace LevelPrefabs {

// The physics layer dead bodies move to, and the one of the level's floors (the room's
// tiles and the bottoms of pits), the only thing a ghost still lies on.
inline constexpr int GhostLayer = 9;
inline constexpr int FloorLayer = 8;
inline constexpr const char* FloorLayerName = "floor";
// Names the ghost and floor layers unless the project already has them by those names,
// and sets the current physics world's rule: a ghost touches the floor and nothing else,
// so a dead body can no longer hurt, push or set off anything.
void DefineLayers();

// One coin with a light body that a burst can throw; it homes in on the monster.
Prefab Coin();
// A common enemy: navigation agent, kinematic body, capsule, a ragdoll model with its
// ghost, blood, skull, slow aura and two emotion icons.
Prefab CommonEnemy(bool isFat = false);
// A box tagged "Enemy"; with isDrop it bursts into `coinCount` coins of Coin().
Prefab CoinBox(bool isDrop = true, int coinCount = 10);
// A coin box that the gold-box ability turns gold (GoldBox::SetGold).
Prefab GoldBox();
// A nuclear barrel (an item) with its hidden green pool.
Prefab NuclearBarrel();
// A TNT barrel (an item) with its hidden explosion.
Prefab TNTBarrel(float radiusDamage = 20.f);
// A healing heart tagged "Health", picked up by touch.
Prefab Heart();
// A walk-through box that sets off confetti.
Prefab ConfettiBox();
// The exit block: a trigger of `size` that ends the room when the monster enters it.
Prefab ExitBlock(const Vector3& size = Vector3(4.f, 3.f, 1.f));
// A navigation point tagged "PointWay".
Prefab NavigationPoint();

}  // namespace LevelPrefabs
