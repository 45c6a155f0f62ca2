// How the autoplay bot fights the opponents that fight back: it steps out of a boss's
// reach while the boss winds up a strike, sidesteps a defender's line of fire from the
// moment the defender stops to shoot until its bullet has passed, and runs down a boss
// that flees.
#pragma once

#include <optional>
#include <vector>

#include "content/LevelFile.h"
#include "platform/core/Core.h"

class Player;
class RoomControll;

namespace AutoplayTactics {

// The joystick direction that takes the monster out of harm's way, or none when nothing
// threatens it. Water, holes, walls and the cells around live TNT are kept out of.
std::optional<Vector2> Evade(const Player& player, const RoomControll& room, const content::LevelDef& def,
                             const std::vector<Vector3>& tnt);
// Where to go before anything else: a fleeing boss, which would otherwise outrun a bot
// busy with nearer opponents.
std::optional<Vector3> Chase(const Vector3& me, const RoomControll& room);

}  // namespace AutoplayTactics
