// The scenes the game knows by name, and the scene it boots into.
#pragma once

#include <string>

namespace content {
inline constexpr const char* BootScene = "Boot";
// Registers every scene builder with the SceneManager.
void RegisterGameScenes();
}  // namespace content
