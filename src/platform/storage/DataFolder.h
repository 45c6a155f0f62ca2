// Where the game keeps what outlives a run (settings, logs, caches) on desktop.
#pragma once

#include <string>

// `override` when it is not empty (the --data-dir option), else $XDG_DATA_HOME/monster-game, else
// ~/.local/share/monster-game. The folder is created with its parents when missing. Returns an empty
// string (and logs an error naming the folder) when no such folder can be had.
std::string AppDataFolder(const std::string& override);
