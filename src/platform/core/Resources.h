// The app's resources: the data the game ships with (levels, game.json, settings assets),
// found in one folder. MG_ASSETS in the environment names another folder (tests use it).
#pragma once

#include <string>

namespace Resources {

// The folder of the shipped data.
std::string Folder();
// `name` inside it ("levels/Level_1.txt").
std::string Path(const std::string& name);

}  // namespace Resources
