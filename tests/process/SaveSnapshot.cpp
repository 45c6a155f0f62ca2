/*
 * Reads a save from copies, so that opening and checking it leaves the game's own files untouched.
 * ReadSave empties the scratch folder, copies the analytics and settings databases there with
 * their write-ahead logs, and fills a snapshot with the integrity result, coins, completed levels,
 * the coin value of the upgrades and the number of abilities bought for coins. Coins and upgrade
 * value together let a caller compare wealth across runs, as buying an upgrade only turns one into
 * the other.
 */
#include "SaveSnapshot.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Empty when the key has no row or the query cannot be prepared, which keeps a missing value apart
// from a stored 0.
std::optional<int> ReadInt(sqlite3* db, const char* key) {
    sqlite3_stmt* stmt = nullptr;
    std::optional<int> value;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return value;
}

// The coin prices of the upgrade panel, by shown level: the first levels cheaper, then flat.
int PriceOf(const std::string& stat, int shownLevel) {
    if (stat == "Damage") return shownLevel <= 1 ? 500 : 1000;
    if (stat == "Health") return shownLevel <= 1 ? 250 : 500;
    return shownLevel <= 1 ? 100 : shownLevel == 2 ? 250 : 500;
}

// Every saved upgrade level ("Player_Damage", "Player_Health", "Player_Speed" + monster name) in coins.
int UpgradesWorth(sqlite3* db) {
    int worth = 0;
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        "SELECT key, value FROM settings WHERE key GLOB 'Player_Damage*' OR key GLOB 'Player_Health*' OR "
        "key GLOB 'Player_Speed*'";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // "Player_" is 7 characters long, so the six after it tell the stat; a speed key gives
        // "Speed" plus the start of what follows and falls to the last case.
        const std::string stat = key.substr(7, 6) == "Damage"   ? "Damage"
                                 : key.substr(7, 6) == "Health" ? "Health"
                                                                : "Speed";
        const int level = sqlite3_column_int(stmt, 1);
        // A level stands for every purchase up to it: Damage at 3 counts 500 + 1000 + 1000 = 2500,
        // and level 0 adds nothing.
        for (int shown = 1; shown <= level; ++shown) worth += PriceOf(stat, shown);
    }
    sqlite3_finalize(stmt);
    return worth;
}

// A copy of `name` and its write-ahead log from `folder` in `scratch`; empty when there is none.
std::string CopyDatabase(const fs::path& folder, const fs::path& scratch, const char* name) {
    const fs::path db = folder / name;
    if (!fs::exists(db)) return {};
    const fs::path copy = scratch / name;
    fs::copy_file(db, copy);
    // After a kill, committed changes may still be only in the log; without it the copy would show
    // an older state.
    if (fs::exists(db.string() + "-wal")) fs::copy_file(db.string() + "-wal", copy.string() + "-wal");
    return copy.string();
}

int AbilitiesForCoins(const std::string& analytics) {
    if (analytics.empty()) return 0;
    sqlite3* db = nullptr;
    int count = 0;
    // Opened for writing so that SQLite can recover the copied log, which may need files beside
    // the database.
    if (sqlite3_open_v2(analytics.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const char* sql =
            "SELECT COUNT(*) FROM events WHERE service = 'AppsFlyer' AND event GLOB 'Button Buy Ability *' "
            "AND params LIKE '%[\"Price\",\"coins\"]%'";
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return count;
}

}  // namespace

SaveSnapshot ReadSave(const std::string& folder, const std::string& scratch) {
    SaveSnapshot snapshot;
    std::error_code ec;
    // copy_file fails on a target that exists, so copies left by an earlier call have to go first.
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch);
    const fs::path from(folder), into(scratch);
    // Counted before the settings are looked for, so the number is filled in even when there is no
    // save yet.
    snapshot.abilitiesForCoins = AbilitiesForCoins(CopyDatabase(from, into, "analytics.db"));
    const std::string copy = CopyDatabase(from, into, "settings.db");
    if (copy.empty()) return snapshot;
    snapshot.exists = true;

    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed.
        snapshot.integrity = std::string("cannot open: ") + sqlite3_errmsg(handle);
        sqlite3_close(handle);
        return snapshot;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
        // A sound database gives the single row "ok", a damaged one a row for each problem found;
        // these are joined with "; ".
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (!snapshot.integrity.empty()) snapshot.integrity += "; ";
            snapshot.integrity += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
    } else {
        snapshot.integrity = sqlite3_errmsg(handle);
    }
    sqlite3_finalize(stmt);
    snapshot.coins = ReadInt(handle, "Coins");
    snapshot.closedLevels = ReadInt(handle, "countCloseLevels");
    snapshot.upgradesWorth = UpgradesWorth(handle);
    sqlite3_close(handle);
    return snapshot;
}

int MovedAsideCount(const std::string& folder) {
    int count = 0;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty walk and a count of 0
    // instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++count;
    return count;
}
