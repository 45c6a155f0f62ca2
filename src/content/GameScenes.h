// The scenes the game knows by name, and the scene it boots into.
#pragma once

#include <string>

#include "content/GameConfig.h"

namespace content {
inline constexpr const char* BootScene = "Boot";
// Registers the boot scene, the lobby, every level scene of the config and the arena.
void RegisterGameScenes(const GameConfig& config);
}  // namespace content
