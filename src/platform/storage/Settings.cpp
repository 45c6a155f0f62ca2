// Settings on SQLite: one table of (key, kind, value) rows, written with cached prepared statements in
// autocommit mode, mirrored in an unordered_map so reads never touch the database.
#include "platform/storage/Settings.h"

#include "platform/core/Log.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Stored in the kind column so a value keeps its kind even where SQLite's storage class would not
// tell (a NaN float is stored as NULL, SQLite has no NaN).
enum Kind : int { KindInt = 1, KindFloat = 2, KindString = 3 };

constexpr int SchemaVersion = 1;
constexpr const char* CreateTableSql =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

using Value = std::variant<int32_t, float, std::string>;

// Why a file could not be used, and whether the file itself is to blame. Only a file whose content is
// unusable is moved aside. Its surroundings (a read-only file or folder, a companion file that cannot
// be opened, a busy, full or failing disk, permissions) leave it where it is, to be read if it can be
// and found again by the next run.
struct Failure {
    std::string reason;
    bool fileAtFault = false;
};

bool FileAtFault(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

Failure SqlFailure(sqlite3* db, int rc, std::string_view step) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {std::string(step) + ": " + message, FileAtFault(rc)};
}

// Runs one statement and hands each row to `row`; the first error comes back as a Failure.
template <typename RowFn>
bool Query(sqlite3* db, const char* sql, Failure& failure, RowFn row) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        failure = SqlFailure(db, rc, sql);
        return false;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!row(stmt)) break;
    }
    bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (!ok) failure = SqlFailure(db, rc, sql);
    sqlite3_finalize(stmt);
    return ok;
}

bool Exec(sqlite3* db, const char* sql, Failure& failure) {
    return Query(db, sql, failure, [](sqlite3_stmt*) { return true; });
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// Turns one stored row back into a value; false (with the reason) for a row this build cannot read.
bool DecodeRow(sqlite3_stmt* stmt, Value& value, std::string& why) {
    int kind = sqlite3_column_int(stmt, 1);
    int type = sqlite3_column_type(stmt, 2);
    switch (kind) {
        case KindInt: {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (type != SQLITE_INTEGER || v < std::numeric_limits<int32_t>::min() ||
                v > std::numeric_limits<int32_t>::max()) {
                why = "not a 32-bit integer";
                return false;
            }
            value = static_cast<int32_t>(v);
            return true;
        }
        case KindFloat:
            if (type == SQLITE_NULL) {
                value = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
                why = "not a number";
                return false;
            }
            value = static_cast<float>(sqlite3_column_double(stmt, 2));
            return true;
        case KindString:
            if (type != SQLITE_TEXT) {
                why = "not a text";
                return false;
            }
            value = ColumnText(stmt, 2);
            return true;
        default:
            why = "unknown kind " + std::to_string(kind);
            return false;
    }
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// SQLite takes a -wal file beside even a non-database for its own log and deletes it on close, so a
// file that is not SQLite at all is rejected before SQLite sees it: its companions stay as they were.
bool HasSqliteHeader(const std::string& path, Failure& failure) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // unreadable: let SQLite say why
    static constexpr char magic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                       'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char header[sizeof magic] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return true;  // an empty file is an empty database
    if (in.gcount() == sizeof header && std::memcmp(header, magic, sizeof magic) == 0) return true;
    failure = {"not a SQLite database", true};
    return false;
}

// A URI naming the file, for the open that ignores its companions.
std::string ImmutableUri(const std::string& filePath) {
    std::error_code ec;
    std::string absolute = fs::absolute(filePath, ec).string();
    if (ec) absolute = filePath;
    std::string uri = "file://";
    for (char c : absolute) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[static_cast<unsigned char>(c) >> 4];
            uri += hex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Renames a bad store and its WAL companions to a name no earlier move used. Returns the new name of
// the main file, or empty when it could not be moved.
std::string MoveAside(const std::string& path, std::string& error) {
    const std::string base = path + ".corrupt-" + TimeStamp();
    std::string target = base;
    for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
        target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        // Only SQLite's own files go along; a folder of that name is not one.
        std::string from = path + suffix;
        if (!fs::is_regular_file(fs::symlink_status(from, ec))) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) Debug::LogWarning("Settings: could not move " + from + " aside: " + ec.message());
    }
    return target;
}

Settings* currentSettings = nullptr;
std::atomic<bool> reportedNoCurrent{false};

}  // namespace

struct Settings::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    std::string path;  // empty while in memory
    std::string name;  // what log lines call this store
    bool inMemory = false;
    // Nothing of this run reaches the file: it could only be read, or not even that (the store then
    // lives in memory), or a write failed. Said once, when it happens; `why` keeps the reason.
    bool readOnly = false;
    std::string why;
    bool reportedNotOpen = false;
    std::unordered_map<std::string, Value> cache;

    void Close();
    bool Init(Failure& failure);
    bool InitReadOnly(Failure& failure);
    bool CheckSchema(Failure& failure, bool create);
    bool Load(Failure& failure);
    bool UseWal(Failure& failure);
    bool Prepare(Failure& failure);
    bool ProbeWrite(Failure& failure);
    bool OpenFile(const std::string& filePath, Failure& failure);
    bool OpenReadOnly(const std::string& filePath, Failure& failure);
    bool OpenMemory(Failure& failure);
    void FallBackToMemory(const std::string& filePath, const std::string& reason);

    bool Write(const std::string& key, Value value);
    bool Step(sqlite3_stmt* stmt, std::string_view what);
    void StopSaving(const std::string& reason);
    bool ReportNotOpen(std::string_view what);
    template <typename T>
    const T* Find(const std::string& key) const;
};

void Settings::Impl::Close() {
    for (sqlite3_stmt** stmt : {&upsert, &erase, &eraseAll}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    path.clear();
    name.clear();
    inMemory = false;
    readOnly = false;
    why.clear();
    cache.clear();
}

// A store is either brand new (no tables, version 0), in which case it gets the table (when `create`;
// a new file that may only be read is an empty store), or carries this layout's version and a settings
// table with exactly our columns.
bool Settings::Impl::CheckSchema(Failure& failure, bool create) {
    int version = -1;
    if (!Query(db, "PRAGMA user_version", failure, [&](sqlite3_stmt* s) {
            version = sqlite3_column_int(s, 0);
            return false;
        }))
        return false;
    int objects = 0;
    if (!Query(db, "SELECT count(*) FROM sqlite_master", failure, [&](sqlite3_stmt* s) {
            objects = sqlite3_column_int(s, 0);
            return false;
        }))
        return false;

    if (version == 0 && objects == 0) {
        if (!create) return true;
        // A new file holds nothing a crash could lose: it takes its write-ahead log and its table
        // without waiting for the disk (a file left half made is refused and set aside at the next
        // start, like any broken one). Init then turns the usual syncing on before any setting is
        // written.
        if (!inMemory && !(Exec(db, "PRAGMA synchronous=OFF", failure) && UseWal(failure) &&
                           Exec(db, "PRAGMA synchronous=OFF", failure)))
            return false;
        bool created =
            Exec(db, "BEGIN", failure) && Exec(db, CreateTableSql, failure) &&
            Exec(db, ("PRAGMA user_version = " + std::to_string(SchemaVersion)).c_str(), failure) &&
            Exec(db, "COMMIT", failure);
        if (!created) {
            Failure ignored;
            Exec(db, "ROLLBACK", ignored);
        }
        return created;
    }
    if (version != SchemaVersion) {
        failure = {
            "layout version " + std::to_string(version) + ", expected " + std::to_string(SchemaVersion),
            true};
        return false;
    }
    std::vector<std::string> columns;
    int keyColumns = 0;
    if (!Query(db, "PRAGMA table_info(settings)", failure, [&](sqlite3_stmt* s) {
            columns.push_back(ColumnText(s, 1));
            if (sqlite3_column_int(s, 5) != 0) keyColumns += columns.back() == "key" ? 1 : 2;
            return true;
        }))
        return false;
    if (columns != std::vector<std::string>{"key", "kind", "value"} || keyColumns != 1) {
        failure = {"no settings table of columns (key, kind, value) keyed by key", true};
        return false;
    }
    return true;
}

bool Settings::Impl::Load(Failure& failure) {
    std::string check;
    if (!Query(db, "PRAGMA quick_check", failure, [&](sqlite3_stmt* s) {
            check = ColumnText(s, 0);
            return false;
        }))
        return false;
    if (check != "ok") {
        failure = {"integrity check failed: " + check, true};
        return false;
    }
    return Query(db, "SELECT key, kind, value FROM settings", failure, [&](sqlite3_stmt* s) {
        std::string key = ColumnText(s, 0);
        Value value;
        std::string why;
        if (DecodeRow(s, value, why))
            cache.insert_or_assign(std::move(key), std::move(value));
        else
            Debug::LogWarning("Settings: ignoring key '" + key + "' in " + name + ": " + why);
        return true;
    });
}

// WAL with synchronous=NORMAL: a commit is in the log file (the OS's page cache) before it returns,
// which a killed process cannot undo; only a power loss may drop the last commits. Where WAL is not
// available the rollback journal with full syncs keeps the same promise.
bool Settings::Impl::UseWal(Failure& failure) {
    std::string mode;
    if (!Query(db, "PRAGMA journal_mode=WAL", failure, [&](sqlite3_stmt* s) {
            mode = ColumnText(s, 0);
            return false;
        }))
        return false;
    if (mode == "wal") return Exec(db, "PRAGMA synchronous=NORMAL", failure);
    Debug::LogWarning("Settings: " + name + " cannot use a write-ahead log (journal mode " + mode +
                      "); writes will be slower");
    return Exec(db, "PRAGMA synchronous=FULL", failure);
}

bool Settings::Impl::Prepare(Failure& failure) {
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } const statements[] = {
        {&upsert, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&erase, "DELETE FROM settings WHERE key = ?1"},
        {&eraseAll, "DELETE FROM settings"},
    };
    for (const auto& s : statements) {
        int rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            failure = SqlFailure(db, rc, s.sql);
            return false;
        }
    }
    return true;
}

bool Settings::Impl::Init(Failure& failure) {
    sqlite3_busy_timeout(db, 2000);
    // Until the file has proven to be ours, closing must neither fold its log into it nor delete the
    // log: a rejected file is moved aside exactly as it was found.
    int on = 1, off = 0;
    if (!inMemory) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on, nullptr);
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    }
    if (!CheckSchema(failure, true) || !Load(failure)) return false;
    if (inMemory) return Prepare(failure);
    if (!UseWal(failure) || !Prepare(failure) || !ProbeWrite(failure)) return false;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, off, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &off);
    return true;
}

// A file that opens but will not take a write (a read-only or immutable file, a full disk) is found
// now, once, rather than at every write of the run: one commit that changes nothing.
bool Settings::Impl::ProbeWrite(Failure& failure) {
    if (sqlite3_db_readonly(db, "main") == 1) {
        failure = {"the file is read-only", false};
        return false;
    }
    if (Exec(db, ("PRAGMA user_version = " + std::to_string(SchemaVersion)).c_str(), failure)) return true;
    failure.fileAtFault = false;
    return false;
}

bool Settings::Impl::InitReadOnly(Failure& failure) {
    sqlite3_busy_timeout(db, 2000);
    return CheckSchema(failure, false) && Load(failure);
}

bool Settings::Impl::OpenFile(const std::string& filePath, Failure& failure) {
    const bool existed = Exists(filePath);
    path = filePath;
    name = filePath;
    if (existed && !HasSqliteHeader(filePath, failure)) {
        Close();
        return false;
    }
    // SQLite would open a file it may not write for reading, and give the -shm file it creates the
    // file's own permissions: a read-only index that would outlive the cause. Such a file is read
    // without companions instead (OpenReadOnly).
    if (existed && access(filePath.c_str(), W_OK) != 0) {
        failure = {std::string("the file may not be written: ") + std::strerror(errno), false};
        Close();
        return false;
    }
    int rc = sqlite3_open_v2(filePath.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        failure = SqlFailure(db, rc, "open");
        // A file that never existed is not to blame for a folder we cannot write.
        failure.fileAtFault = failure.fileAtFault && existed;
        Close();
        return false;
    }
    if (!Init(failure)) {
        failure.fileAtFault = failure.fileAtFault && Exists(filePath);
        Close();
        return false;
    }
    return true;
}

// Reads a file that cannot be written. Without a write-ahead log to read, the file holds everything and
// is read as an unchanging file on its own, which creates no companion files beside it; with a log,
// first as SQLite reads any file (the log included), then, if the log or its index cannot be opened,
// the file alone.
bool Settings::Impl::OpenReadOnly(const std::string& filePath, Failure& failure) {
    path = filePath;
    name = filePath;
    if (!Exists(filePath)) {
        failure = {"there is no file to read", false};
        return false;
    }
    if (!HasSqliteHeader(filePath, failure)) {
        Close();
        return false;
    }
    const std::string uri = ImmutableUri(filePath);
    std::error_code ec;
    const auto walSize = fs::file_size(filePath + "-wal", ec);
    const bool walHasChanges = !ec && walSize > 0;
    std::vector<const char*> targets = {uri.c_str()};
    if (walHasChanges) targets.insert(targets.begin(), filePath.c_str());
    for (const char* target : targets) {
        const bool immutable = target == uri.c_str();
        int rc = sqlite3_open_v2(
            target, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_URI : 0),
            nullptr);
        if (rc != SQLITE_OK) {
            failure = SqlFailure(db, rc, "open");
        } else if (InitReadOnly(failure)) {
            path = filePath;
            name = filePath;
            if (immutable && walHasChanges) why = "the changes in " + filePath + "-wal cannot be read";
            return true;
        }
        sqlite3_close_v2(db);
        db = nullptr;
        if (failure.fileAtFault) break;
    }
    const Failure kept = failure;
    Close();
    failure = kept;
    return false;
}

bool Settings::Impl::OpenMemory(Failure& failure) {
    int rc = sqlite3_open_v2(":memory:", &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    inMemory = true;
    name = "the in-memory store";
    if (rc != SQLITE_OK) {
        failure = SqlFailure(db, rc, "open");
        Close();
        return false;
    }
    if (!Init(failure)) {
        Close();
        return false;
    }
    return true;
}

bool Settings::Impl::ReportNotOpen(std::string_view what) {
    if (!reportedNotOpen)
        Debug::LogError("Settings: no store is open; " + std::string(what) + " is kept in memory only");
    reportedNotOpen = true;
    return false;
}

void Settings::Impl::FallBackToMemory(const std::string& filePath, const std::string& reason) {
    Close();
    Failure failure;
    if (!OpenMemory(failure)) {
        Debug::LogError("Settings: " + reason + "; no in-memory store either (" + failure.reason +
                        "): nothing is kept");
        return;
    }
    readOnly = true;
    why = reason;
    Debug::LogError("Settings: " + reason +
                    "; settings are kept in memory for this run and nothing will be saved to " + filePath);
}

// After a failed write nothing more is tried: one error says so, and the rest of the run keeps its
// changes in memory as a read-only store does.
void Settings::Impl::StopSaving(const std::string& reason) {
    readOnly = true;
    why = reason;
    Debug::LogError("Settings: " + reason + "; changes from now on are kept for this run only");
}

bool Settings::Impl::Step(sqlite3_stmt* stmt, std::string_view what) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(stmt);
        return true;
    }
    std::string message = sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    StopSaving("could not save " + std::string(what) + " to " + name + ": " + message);
    return false;
}

bool Settings::Impl::Write(const std::string& key, Value value) {
    bool saved = false;
    if (!upsert && !readOnly) {
        ReportNotOpen("key '" + key + "'");
    } else if (readOnly) {
        // Announced when the store became read-only; the value lives for the run.
        saved = true;
    } else {
        // SQLITE_STATIC: key and value outlive the step, and skipping the copy keeps writes cheap.
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int(upsert, 2, KindInt);
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(upsert, 2, KindFloat);
            if (std::isnan(*f))
                sqlite3_bind_null(upsert, 3);
            else
                sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_int(upsert, 2, KindString);
            sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        saved = Step(upsert, "key '" + key + "'");
    }
    // The run goes on with the new value even when the disk refused it; the error says it is not saved.
    cache.insert_or_assign(key, std::move(value));
    return saved;
}

template <typename T>
const T* Settings::Impl::Find(const std::string& key) const {
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : std::get_if<T>(&it->second);
}

Settings::Settings() : impl_(std::make_unique<Impl>()) {}

Settings::~Settings() {
    if (currentSettings == this) currentSettings = nullptr;
    impl_->Close();
}

namespace {

// Moves a file of unusable content aside, or says why it could not be.
bool MoveAsideAndSay(const std::string& filePath, const Failure& failure, std::string& why) {
    std::string moveError;
    std::string moved = MoveAside(filePath, moveError);
    if (moved.empty()) {
        why = filePath + " is not a usable settings database (" + failure.reason +
              ") and could not be moved aside: " + moveError;
        return false;
    }
    Debug::LogError("Settings: " + filePath + " is not a usable settings database (" + failure.reason +
                    "); moved it to " + moved + " and started an empty store");
    return true;
}

}  // namespace

bool Settings::Open(const std::string& filePath) {
    impl_->Close();
    Failure failure;
    if (impl_->OpenFile(filePath, failure)) return true;

    if (!failure.fileAtFault) {
        // The file may well be fine: what is around it refuses writes. Read what it holds, change
        // nothing, and say so once.
        std::string why = filePath + " cannot be written (" + failure.reason + ")";
        Failure readFailure;
        if (impl_->OpenReadOnly(filePath, readFailure)) {
            if (!impl_->why.empty()) why += "; " + impl_->why;
            impl_->readOnly = true;
            impl_->why = why;
            Debug::LogError("Settings: " + why +
                            "; the save is read-only for this run and nothing will be saved");
            return false;
        }
        if (!readFailure.fileAtFault) {
            impl_->FallBackToMemory(filePath, "cannot open " + filePath + " (" + failure.reason +
                                                  "), nor read it (" + readFailure.reason + ")");
            return false;
        }
        failure = readFailure;
    }

    // Its content is unusable: it goes aside, kept for whoever wants to look, and an empty store
    // starts in its place.
    std::string why;
    if (MoveAsideAndSay(filePath, failure, why)) {
        if (impl_->OpenFile(filePath, failure)) return true;
        why = "cannot create a settings database at " + filePath + ": " + failure.reason;
    }
    impl_->FallBackToMemory(filePath, why);
    return false;
}

bool Settings::OpenInMemory() {
    impl_->Close();
    Failure failure;
    if (impl_->OpenMemory(failure)) return true;
    Debug::LogError("Settings: cannot open an in-memory store: " + failure.reason);
    return false;
}

void Settings::Close() {
    impl_->Close();
}

int32_t Settings::GetInt(const std::string& key, int32_t defaultValue) const {
    const auto* v = impl_->Find<int32_t>(key);
    return v ? *v : defaultValue;
}

float Settings::GetFloat(const std::string& key, float defaultValue) const {
    const auto* v = impl_->Find<float>(key);
    return v ? *v : defaultValue;
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto* v = impl_->Find<std::string>(key);
    return v ? *v : defaultValue;
}

bool Settings::SetInt(const std::string& key, int32_t value) {
    return impl_->Write(key, value);
}
bool Settings::SetFloat(const std::string& key, float value) {
    return impl_->Write(key, value);
}
bool Settings::SetString(const std::string& key, const std::string& value) {
    return impl_->Write(key, value);
}

bool Settings::HasKey(const std::string& key) const {
    return impl_->cache.count(key) != 0;
}

bool Settings::DeleteKey(const std::string& key) {
    impl_->cache.erase(key);
    if (impl_->readOnly) return true;
    if (!impl_->erase) return impl_->ReportNotOpen("the removal of key '" + key + "'");
    sqlite3_bind_text(impl_->erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return impl_->Step(impl_->erase, "the removal of key '" + key + "'");
}

bool Settings::DeleteAll() {
    impl_->cache.clear();
    if (impl_->readOnly) return true;
    if (!impl_->eraseAll) return impl_->ReportNotOpen("the removal of every key");
    return impl_->Step(impl_->eraseAll, "the removal of every key");
}

bool Settings::Save() {
    if (!impl_->db) return impl_->ReportNotOpen("a save");
    if (impl_->inMemory || impl_->readOnly) return true;
    // PASSIVE never waits for readers; a checkpoint that cannot finish now is finished by a later one,
    // and the data is durable in the log either way.
    int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_OK || rc == SQLITE_BUSY) return true;
    Debug::LogError("Settings: checkpoint of " + impl_->name + " failed: " + sqlite3_errmsg(impl_->db));
    return false;
}

std::vector<std::string> Settings::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(impl_->cache.size());
    for (const auto& [key, value] : impl_->cache) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

const std::string& Settings::path() const {
    return impl_->path;
}
bool Settings::IsOpen() const {
    return impl_->db != nullptr;
}
bool Settings::InMemory() const {
    return impl_->db != nullptr && impl_->inMemory;
}
bool Settings::ReadOnly() const {
    return impl_->db == nullptr || impl_->readOnly;
}
std::string Settings::ReadOnlyReason() const {
    if (!impl_->db) return "no store is open";
    return impl_->why;
}

std::optional<int32_t> Settings::SavedInt(const std::string& key) const {
    if (!impl_->db || impl_->inMemory) return std::nullopt;
    std::optional<int32_t> saved;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(impl_->db, "SELECT key, kind, value FROM settings WHERE key = ?1", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    Value value;
    std::string why;
    if (sqlite3_step(stmt) == SQLITE_ROW && DecodeRow(stmt, value, why))
        if (const auto* i = std::get_if<int32_t>(&value)) saved = *i;
    sqlite3_finalize(stmt);
    return saved;
}

Settings* Settings::Current() {
    return currentSettings;
}

void Settings::SetCurrent(Settings* settings) {
    currentSettings = settings;
    // A later loss of the store is worth reporting again.
    if (settings) reportedNoCurrent = false;
}

namespace {

Settings* CurrentOrReport(std::string_view operation, const std::string& key) {
    Settings* s = Settings::Current();
    if (!s && !reportedNoCurrent.exchange(true))
        Debug::LogError("PlayerPrefs: no settings store is current; " + std::string(operation) +
                        (key.empty() ? std::string() : " of key '" + key + "'") +
                        " ignored (further calls are ignored silently)");
    return s;
}

}  // namespace

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    Settings* s = CurrentOrReport("GetInt", key);
    return s ? s->GetInt(key, defaultValue) : defaultValue;
}

bool PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    Settings* s = CurrentOrReport("SetInt", key);
    return s && s->SetInt(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    Settings* s = CurrentOrReport("GetFloat", key);
    return s ? s->GetFloat(key, defaultValue) : defaultValue;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value) {
    Settings* s = CurrentOrReport("SetFloat", key);
    return s && s->SetFloat(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    Settings* s = CurrentOrReport("GetString", key);
    return s ? s->GetString(key, defaultValue) : defaultValue;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Settings* s = CurrentOrReport("SetString", key);
    return s && s->SetString(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Settings* s = CurrentOrReport("HasKey", key);
    return s && s->HasKey(key);
}

bool PlayerPrefs::DeleteKey(const std::string& key) {
    Settings* s = CurrentOrReport("DeleteKey", key);
    return s && s->DeleteKey(key);
}

bool PlayerPrefs::DeleteAll() {
    Settings* s = CurrentOrReport("DeleteAll", {});
    return s && s->DeleteAll();
}

bool PlayerPrefs::Save() {
    Settings* s = CurrentOrReport("Save", {});
    return s && s->Save();
}
