// What a data folder's save holds, read from a copy of its files so that the reading changes nothing
// the next run of the game will find (SQLite replays and folds the write-ahead log of what it opens).
#pragma once

#include <optional>
#include <string>

struct SaveSnapshot {
    bool exists = false;
    std::string integrity;  // what PRAGMA integrity_check says: "ok" for a whole database
    std::optional<int> coins;
    std::optional<int> closedLevels;  // "countCloseLevels": the levels completed
    // What the saved damage, health and speed levels of every monster cost in coins, from level 0.
    int upgradesWorth = 0;
    // Abilities bought for coins in levels, as the analytics store recorded each purchase (before
    // the coins were taken): coins a run may spend without anything of it left in the save.
    int abilitiesForCoins = 0;
    // The coins, and the coins that went into upgrades: what no crash may lose.
    std::optional<int> wealth() const {
        return coins ? std::optional<int>(*coins + upgradesWorth) : std::nullopt;
    }
};

// The dearest coin price of an ability in the game's data.
constexpr int kDearestAbility = 300;

// Copies `folder`'s settings.db and analytics.db (with their write-ahead logs) into `scratch`
// (emptied first) and reads the copies.
SaveSnapshot ReadSave(const std::string& folder, const std::string& scratch);

// Files in `folder` that the game moved aside as unusable.
int MovedAsideCount(const std::string& folder);
