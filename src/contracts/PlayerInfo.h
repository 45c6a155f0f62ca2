// Who a PvP opponent pretends to be: the identity the random name-and-country picker
// hands out, carried by every opponent and shown on the leaderboard.
#pragma once

#include <string>

#include "platform/ui/Texture.h"

struct PlayerInfo {
    std::string playerName;
    std::string countryName;
    // The country flag; none for an identity nobody has filled in.
    SpriteRef countrySprite;

    bool IsEmpty() const { return playerName.empty() && countryName.empty() && !countrySprite; }
};
