#include "SaveSnapshot.h"

#include <sqlite3.h>

#include <filesystem>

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
