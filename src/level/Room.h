// The level's room controller and monster, as every part of a level reaches them: the
// ones registered with the game controller, or null outside a level.
#pragma once

#include "core/GameData.h"
#include "level/Player.h"
#include "level/RoomControll.h"

inline RoomControll* Room() {
    return GameData::ins->roomControll.get();
}
inline Player* LevelPlayer() {
    return GameData::ins->player.get();
}
