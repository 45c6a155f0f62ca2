// The in-level ability controls as a level scene holds them, built as a scene file would:
// on the level's screen, the Shoot and Throw buttons at the lower right (round, with their
// icons, a dark radial cool-down fill and the seconds left) and the row of passive badges
// that rides over the monster's health bar; on the monster, the ball (a glowing sphere with
// a trail, resting hidden in front of it) and the range ring on the floor around it.
// Everything starts hidden: the arriving icons of the draw show what was taken.
#pragma once

#include <vector>

#include "abilities/AbilityControll.h"
#include "platform/core/Core.h"

class AbilityBall;
class AbilityThrow;
class Ball;
class Player;
class RoomControll;

namespace AbilityHud {

// Interface units of the 1080 x 1920 layout.
constexpr float ButtonSize = 230.f;
constexpr float BadgeSize = 64.f;
// The range ring's width on the floor, in scene units.
constexpr float RingWidth = 0.14f;

struct Parts {
    AbilityControll* controll = nullptr;
    AbilityBall* shoot = nullptr;
    AbilityThrow* dash = nullptr;
    Ball* ball = nullptr;
    GameObject* ring = nullptr;
    GameObject* badges = nullptr;
};

// Builds the controls under `screen` (a rectangle of the level's screen canvas), placed
// below the room's end-of-level panels when they share that parent, and the ball and ring
// under `monster`, whose `ball` and `radiusVisible` it sets. `monsterColours` gives the
// ball's colour for each monster number.
Parts Build(Transform& screen, Player& monster, const std::vector<Color>& monsterColours,
            const RoomControll* room = nullptr);

}  // namespace AbilityHud
