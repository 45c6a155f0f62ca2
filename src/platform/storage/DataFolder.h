// Where the game keeps what outlives a run (settings, logs, caches) on desktop.
#pragma once

#include <string>

// The data folder of a run, or why there is none.
struct DataFolder {
    std::string path;   // the folder, when it can be used
    std::string error;  // else one line naming the folder and what is wrong with it
    // The path can never be a folder (a file in the way, a name too long, a loop of symbolic links),
    // as opposed to a folder the system refuses (permissions, a read-only or failing disk).
    bool badPath = false;
    bool ok() const { return error.empty(); }
};

// `override` when it is not empty (the --data-dir option), else $XDG_DATA_HOME/monster-game, else
// ~/.local/share/monster-game. The folder is created with its parents when missing; it has to be a
// folder this user may enter and read (it may be read-only). Never throws.
DataFolder FindDataFolder(const std::string& override);

// FindDataFolder's path, or an empty string after logging its error.
std::string AppDataFolder(const std::string& override);
