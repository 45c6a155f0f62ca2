// The random name-and-country picker: a player name from a built-in list of the kind of
// names people give themselves in games, a country from the flags package's countries,
// and its flag picture. Draws from the engine's seeded random numbers, so a headless run
// replays the same opponents.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Texture.h"

struct RandomPlayer {
    std::string playerName;
    std::string countryName;
    std::string countryCode;
    SpriteRef countrySprite;
};

namespace RandomPlayers {
// A random player: name and country drawn independently and uniformly.
RandomPlayer GetRandomPlayer();
// The built-in names (no two alike).
const std::vector<std::string>& Names();
}  // namespace RandomPlayers
