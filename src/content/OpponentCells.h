// The level cells of the opponents that fight back: the boss (in the skins of the game's
// monsters), the defender and the PvP bot, each with its health bar.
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
// A PvP bot standing at `at`, one model per monster, its bar up with its player name and flag.
GameObject* PlaceBot(const Vector3& at, const GameConfig* config);

// PvP opponents' health bars take their identities from the random name-and-country picker.
// No two opponents of one room share a name: they would share a row of its kill table.
void UseRandomPlayerIdentities();

}  // namespace content
