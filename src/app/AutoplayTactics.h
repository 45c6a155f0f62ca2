// How the autoplay bot fights the opponents that fight back: it charges a winding-up boss
// it can reach first and steps out of reach otherwise, runs out of a defender's range
// while the defender winds up a shot (a shot whose target has left the range is not
// fired), keeps moving off a bullet's path while one flies, and runs down a boss that
// flees.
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
