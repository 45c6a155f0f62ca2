// Builds a level scene from its level file: floor, walls, water and holes, the
// opponents and items from their templates, the monster, the room controller, the
// camera rig, the light and colour sets, and the interface the level needs.
#pragma once

#include <functional>
#include <string>

#include "content/LevelFile.h"
#include "platform/core/Math.h"

class GameObject;
class RoomControll;
class Scene;
class Transform;

namespace content {

// The monster's start; the grid is laid out around it.
inline constexpr float kStartX = 0.f;
inline constexpr float kStartZ = 10.f;
// The floor's top. The monster's origin is at its feet, as every walker's is.
inline constexpr float kFloorTop = -1.f;

// World position of a cell's centre on the floor.
Vector3 CellCenter(const LevelDef& def, int row, int col);
// The cell under a world position (row, col may fall outside the grid).
void CellAt(const LevelDef& def, const Vector3& position, int& row, int& col);

struct GameConfig;

// What a built level is made of, for a scene that adds to it.
struct LevelParts {
    Transform* canvas = nullptr;
    // The part of the screen the banner leaves free.
    Transform* freeArea = nullptr;
    RoomControll* room = nullptr;
    GameObject* monster = nullptr;
    // The main camera, on the rig that follows the monster.
    GameObject* camera = nullptr;
};
// Lays a scene's readings and end panels over its room (called before the monster and the
// camera are built: they are still null). A level's own are the level readings and the debrief.
using LevelScreens = std::function<void(const LevelParts&)>;

// Builds the objects of `def` into the scene being loaded. With `config`, the monster
// wears the colours of the selected monster's skin; with `screens`, the scene brings its own.
LevelParts BuildLevel(const LevelDef& def, const GameConfig* config = nullptr,
                      const LevelScreens& screens = {});
// The scene builder of a level scene: loads the level's file; a file that is refused
// builds nothing and sends the game to the lobby instead.
void BuildLevelScene(const std::string& levelName, const GameConfig* config = nullptr);

}  // namespace content
