// The PvP arena "ArenaPvP_mini": one room from its level file, the monster with its own
// label (the phone's flag and "You") and the PvP bots with their player names and flags,
// the arena's ability draw, readings of the fight along the top, and the win and defeat
// screens with the three best fighters in place of a level's debrief.
#pragma once

#include <cstdint>

#include "content/LevelBuilder.h"
#include "platform/core/Core.h"

class Text;

namespace content {

// Builds the arena from `def` into the scene being loaded.
LevelParts BuildArena(const LevelDef& def, const GameConfig* config = nullptr);
// The arena scene's builder: loads assets/levels/ArenaPvP_mini.txt; a file that is refused
// builds nothing and sends the game to the lobby instead.
void BuildArenaScene(const GameConfig* config = nullptr);

}  // namespace content

// The arena's readings: the player's kills, the opponents still fighting and the player's
// place on the kill table out of all fighters.
class ArenaReadings : public Component {
public:
    Ref<Text> kills;
    Ref<Text> left;
    Ref<Text> rank;

    // The player's whole kills and place (1 = first) on the room's kill table.
    static int32_t PlayerKills();
    static int32_t PlayerPlace();

    void Update() override;
};
