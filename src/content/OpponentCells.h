// The level cells of the opponents that fight back: the boss (in the skins of the game's
// monsters) and the defender, each with its health bar.
#pragma once

#include <vector>

#include "enemies/UnitSkin.h"
#include "platform/core/Core.h"

namespace content {

struct GameConfig;

// Every monster's skins as the opponents wear them; empty without the game's data.
std::vector<MonsterLook> MonsterLooks(const GameConfig* config);

// The boss standing at `at`, its health bar always up over its head.
GameObject* PlaceBoss(const Vector3& at, const GameConfig* config);
GameObject* PlaceDefender(const Vector3& at);

// PvP opponents' health bars take their identities from the random name-and-country picker.
void UseRandomPlayerIdentities();

}  // namespace content
