#include "SaveSnapshot.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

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
        const std::string stat = key.substr(7, 6) == "Damage"   ? "Damage"
                                 : key.substr(7, 6) == "Health" ? "Health"
                                                                : "Speed";
        const int level = sqlite3_column_int(stmt, 1);
        for (int shown = 1; shown <= level; ++shown) worth += PriceOf(stat, shown);
    }
    sqlite3_finalize(stmt);
    return worth;
}

}  // namespace

SaveSnapshot ReadSave(const std::string& folder, const std::string& scratch) {
    SaveSnapshot snapshot;
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch);
    const fs::path db = fs::path(folder) / "settings.db";
    if (!fs::exists(db)) return snapshot;
    snapshot.exists = true;
    const fs::path copy = fs::path(scratch) / "settings.db";
    fs::copy_file(db, copy);
    if (fs::exists(db.string() + "-wal")) fs::copy_file(db.string() + "-wal", copy.string() + "-wal");

    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        snapshot.integrity = std::string("cannot open: ") + sqlite3_errmsg(handle);
        sqlite3_close(handle);
        return snapshot;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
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
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++count;
    return count;
}
