/*
 * Keeps analytics events in an SQLite table, which serves as a queue for each service and as a
 * short history. Append writes a row as waiting or dropped, Waiting hands out the oldest ones, and
 * Mark or MarkOldestWaiting changes their state afterwards. An Open, OpenInMemory or
 * OpenForReading must come first; without a connection the calls return empty or failure values.
 * The connection and its kept statements live in Impl and are shared by the calls, so a statement
 * has to be reset before its next use. Parameters and warnings are stored as JSON text and parsed
 * back on request.
 */
#include "platform/sdk/AnalyticsEventStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/core/Log.h"
#include "platform/json/Json.h"

namespace fs = std::filesystem;

namespace {

// Written to the file's user_version, which is 0 in a new database. Prepare refuses a file with a
// higher number.
constexpr int SchemaVersion = 1;

// As an INTEGER PRIMARY KEY, seq is SQLite's own rowid, which lets Append return it from
// sqlite3_last_insert_rowid. The index matches the queue queries: equal service, equal state, then
// seq order without a sort.
constexpr const char* SchemaSql =
    "CREATE TABLE IF NOT EXISTS events ("
    " seq INTEGER PRIMARY KEY,"
    " id TEXT NOT NULL,"
    " service TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " event TEXT NOT NULL,"
    " params TEXT NOT NULL,"
    " time_ms INTEGER NOT NULL,"
    " install_id TEXT NOT NULL,"
    " warnings TEXT NOT NULL,"
    " state INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS events_waiting ON events(service, state, seq);";

// Whether the file's content is to blame, as opposed to a lock, permissions or a full disk. The
// mask cuts an extended code to its primary one: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT. Open moves the file aside on true, so codes for passing troubles must not be
// added.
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

// A NULL column gives an empty string. The byte count is asked for after the text, so that it
// refers to the UTF-8 form just fetched.
std::string Column(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Inverse of ServiceName, by trying the values 0 to AnalyticsServiceCount - 1; the enumerators
// must stay contiguous from 0.
std::optional<AnalyticsService> ServiceOf(const std::string& name) {
    for (int i = 0; i < AnalyticsServiceCount; ++i)
        if (name == ServiceName(static_cast<AnalyticsService>(i))) return static_cast<AnalyticsService>(i);
    return std::nullopt;
}

// Whole numbers as whole numbers: a score of 12 reads "12", not "12.0".
void AddNumber(JsonDocument& list, double value) {
    // Below 1e15 a whole double is exact and fits an int64, so the cast loses nothing. Larger,
    // fractional and non-finite values take the float path.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15)
        list.AddInt(static_cast<std::int64_t>(value));
    else
        list.AddFloat(value);
}

// Writes a list of pairs, such as [["level",12],["mode","hard"]]. Unlike an object, it keeps the
// order and any repeated key; StoredEvent::Params reads this same shape.
std::string ParamsJson(const std::vector<RecordParam>& params) {
    JsonDocument list = JsonDocument::Array();
    for (const RecordParam& p : params) {
        JsonDocument pair = JsonDocument::Array();
        pair.AddText(p.key);
        if (p.number)
            AddNumber(pair, *p.number);
        else
            pair.AddText(p.text);
        list.Add(std::move(pair));
    }
    return list.Write();
}

std::string WarningsJson(const std::vector<std::string>& warnings) {
    JsonDocument list = JsonDocument::Array();
    for (const std::string& w : warnings) list.AddText(w);
    return list.Write();
}

// A random 128-bit id in the usual 8-4-4-4-12 form, so a collector can tell a batch sent
// again after a kill from a new one.
std::string NewEventId(std::mt19937_64& random) {
    // `a` fills the first three groups (32, 16 and 16 bits), `b` the last two (16 and 48). That
    // makes 32 digits and 4 dashes, plus the terminator: 37 characters.
    const std::uint64_t a = random(), b = random();
    char out[37];
    std::snprintf(out, sizeof out, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xffff),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffull));
    return out;
}

}  // namespace

// The first match wins when a key is repeated. The pointer leads into `params`, so it is good only
// while that entry stays in place.
const std::string* FindParam(const EventParams& params, const std::string& key) {
    for (const auto& [k, v] : params)
        if (k == key) return &v;
    return nullptr;
}

const char* ServiceName(AnalyticsService service) {
    switch (service) {
        case AnalyticsService::AppsFlyer:
            return "AppsFlyer";
        case AnalyticsService::GameAnalytics:
            return "GameAnalytics";
        case AnalyticsService::Firebase:
            return "Firebase";
    }
    return "Unknown";
}

AnalyticsRecord& AnalyticsRecord::Number(std::string key, double value) {
    JsonDocument d = JsonDocument::Array();
    AddNumber(d, value);
    // The text a reader sees is the number as the store writes it.
    std::string text = d.Write();
    // Writing needs a document, so the number went in as a one-element list; cutting the brackets
    // turns "[12]" into "12".
    text = text.substr(1, text.size() - 2);
    params.push_back({std::move(key), std::move(text), value});
    return *this;
}

// Reverses ParamsJson as far as text goes: numbers come back as their written form, so 12 becomes
// "12". Text that doesn't parse gives an empty list.
EventParams StoredEvent::Params() const {
    EventParams out;
    JsonDocument doc;
    std::string error;
    if (!ParseJson(paramsJson, doc, error)) return out;
    JsonValue list = doc.Root();
    for (size_t i = 0; i < list.Size(); ++i) {
        JsonValue pair = list[i];
        // An entry that is not a key and a value is passed over, and the rest are still returned.
        if (pair.Size() != 2) continue;
        JsonValue value = pair[1];
        // Write() on a string would include its JSON quotes, hence the separate case.
        out.emplace_back(pair[0].AsString(), value.IsString() ? value.AsString() : value.Write());
    }
    return out;
}

std::vector<std::string> StoredEvent::Warnings() const {
    std::vector<std::string> out;
    JsonDocument doc;
    std::string error;
    if (!ParseJson(warningsJson, doc, error)) return out;
    for (size_t i = 0; i < doc.Root().Size(); ++i) out.push_back(doc.Root()[i].AsString());
    return out;
}

// Owns the connection and the statements prepared on it. The statements belong to that one
// connection, so they must go whenever it does.
struct AnalyticsEventStore::Impl {
    sqlite3* db = nullptr;
    // Prepared once per open: an event's write is then one step and one commit, and a batch's
    // reading and marking no new parse of their SQL.
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* waiting = nullptr;
    sqlite3_stmt* mark = nullptr;
    sqlite3_stmt* markOldest = nullptr;
    std::string path;
    // Set by the first failed write and not cleared by reopening, so one store object logs a
    // single error instead of one for each event.
    bool failedWrite = false;
    std::mt19937_64 random{std::random_device{}()};

    ~Impl() { Close(); }
    void Close() {
        // Finalizing comes before closing, since sqlite3_close_v2 would keep the connection alive
        // while statements remain. Nulling the pointers makes Insert and Kept prepare afresh on
        // the next connection; finalizing a null one does nothing.
        for (sqlite3_stmt** st : {&insert, &waiting, &mark, &markOldest}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    // Null without a database or when preparing fails, as on a read-only store without the table.
    // A failed attempt leaves the slot null, so the next call tries again.
    sqlite3_stmt* Insert() {
        if (!insert && db)
            sqlite3_prepare_v3(db,
                               "INSERT INTO events (id, service, kind, event, params, time_ms, install_id, "
                               "warnings, state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
        return insert;
    }
    // `slot`'s statement of `sql`, prepared on first use; null without a database.
    sqlite3_stmt* Kept(sqlite3_stmt*& slot, const char* sql) {
        if (!slot && db) sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr);
        // SQLite refuses to bind to a statement that has been stepped and not reset, and clearing
        // drops the values of the previous use.
        if (slot) {
            sqlite3_reset(slot);
            sqlite3_clear_bindings(slot);
        }
        return slot;
    }

    bool Exec(const char* sql, std::string& error) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            // SQLite allocates the message, so it is copied into `error` before being freed. It
            // may be null, in which case the code's general text is used.
            error = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    // Schema and version of an opened file; false with `fileAtFault` when its content is to blame.
    bool Prepare(std::string& error, bool& fileAtFault) {
        // Waits up to 2000 ms for a lock held by another connection before giving up as busy.
        sqlite3_busy_timeout(db, 2000);
        int version = 0;
        sqlite3_stmt* s = nullptr;
        // SQLite opens files lazily, so this is the first real read: a file that is no database
        // shows up here, not in sqlite3_open_v2.
        int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) version = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) {
            error = sqlite3_errmsg(db);
            fileAtFault = FileAtFault(rc);
            return false;
        }
        // A newer layout counts as the file's fault, so Open moves it aside whole instead of
        // writing rows into a table it doesn't know.
        if (version > SchemaVersion) {
            error = "it was written by a newer version (layout " + std::to_string(version) + ")";
            fileAtFault = true;
            return false;
        }
        // In WAL mode readers don't block the writer, and with NORMAL a commit doesn't wait for a
        // disk sync: a power cut may cost the last events but doesn't corrupt the file. An
        // in-memory database keeps its own journal mode without an error.
        if (!Exec("PRAGMA journal_mode=WAL", error) || !Exec("PRAGMA synchronous=NORMAL", error) ||
            !Exec(SchemaSql, error)) {
            fileAtFault = FileAtFault(sqlite3_errcode(db));
            return false;
        }
        std::string setVersion = "PRAGMA user_version=" + std::to_string(SchemaVersion);
        if (!Exec(setVersion.c_str(), error)) return false;
        // A table of another layout under the same name.
        if (!Exec("SELECT seq, id, service, kind, event, params, time_ms, install_id, warnings, state "
                  "FROM events LIMIT 0",
                  error)) {
            fileAtFault = true;
            return false;
        }
        Prune();
        return true;
    }

    // Deletes handled rows that lie KeepEvents or more behind the highest seq; waiting rows stay
    // however old they are. If KeepEvents were 1000 and the highest seq 1500, handled rows up to
    // 500 would go. In an empty table MAX is NULL and nothing matches. Failure is only logged, as
    // the store works without pruning.
    void Prune() {
        std::string error;
        const std::string sql =
            "DELETE FROM events WHERE state <> 0 AND seq <= (SELECT MAX(seq) FROM events) - " +
            std::to_string(KeepEvents);
        if (!Exec(sql.c_str(), error)) Debug::LogWarning("analytics: old events cannot be pruned: " + error);
    }

    bool OpenFile(const std::string& file, std::string& error, bool& fileAtFault) {
        Close();
        const int rc =
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // A failed open usually still leaves a handle, which holds the message and has to be
        // closed.
        if (rc != SQLITE_OK) {
            error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            fileAtFault = FileAtFault(rc);
            Close();
            return false;
        }
        if (!Prepare(error, fileAtFault)) {
            Close();
            return false;
        }
        return true;
    }

    void WriteFailed(const std::string& what) {
        if (failedWrite) return;
        failedWrite = true;
        Debug::LogError("analytics: " + (path.empty() ? std::string("the event store") : path) + ": " + what +
                        "; later events may not be kept");
    }
};

AnalyticsEventStore::AnalyticsEventStore() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
AnalyticsEventStore::~AnalyticsEventStore() = default;

// True only when the file itself was opened as it stood. False may still leave a working store,
// either a fresh file or one in memory, so IsOpen tells whether events can be kept, and an empty
// path() shows that they are not in a file.
bool AnalyticsEventStore::Open(const std::string& filePath) {
    std::string error;
    bool fileAtFault = false;
    if (impl_->OpenFile(filePath, error, fileAtFault)) {
        impl_->path = filePath;
        return true;
    }
    if (fileAtFault) {
        // Not player progress: what cannot be read is put aside for a person and the queue starts anew.
        const std::string aside = filePath + ".corrupt-" + std::to_string(std::time(nullptr));
        std::error_code ec;
        // OpenFile has already closed the connection, so the file is free to move. The result
        // isn't checked: if the move fails, opening again meets the same file and the store falls
        // back to memory.
        fs::rename(filePath, aside, ec);
        // The side files belong to the database by name. The log may hold commits not yet in the
        // main file, and must not be left beside the new one.
        for (const char* suffix : {"-wal", "-shm"}) fs::rename(filePath + suffix, aside + suffix, ec);
        std::string again;
        if (impl_->OpenFile(filePath, again, fileAtFault)) {
            impl_->path = filePath;
            Debug::LogWarning("analytics: " + filePath + " is no event store (" + error + "); moved to " +
                              aside + " and started anew");
            return false;
        }
        error = again;
    }
    Debug::LogWarning("analytics: " + filePath + " cannot be opened (" + error +
                      "); the events of this run are kept in memory only");
    OpenInMemory();
    return false;
}

bool AnalyticsEventStore::OpenInMemory() {
    impl_->Close();
    impl_->path.clear();
    std::string error;
    bool fileAtFault = false;
    if (sqlite3_open_v2(":memory:", &impl_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        !impl_->Prepare(error, fileAtFault)) {
        Debug::LogError("analytics: no event store in memory: " + error);
        impl_->Close();
        return false;
    }
    return true;
}

// Skips Prepare, which would set the journal mode, create the table and prune. Nothing is moved
// aside or replaced either, and the path is kept even on failure.
bool AnalyticsEventStore::OpenForReading(const std::string& filePath, std::string& error) {
    impl_->Close();
    impl_->path = filePath;
    std::error_code ec;
    if (!fs::is_regular_file(filePath, ec)) {
        error = filePath + " does not exist";
        return false;
    }
    const int rc = sqlite3_open_v2(filePath.c_str(), &impl_->db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        error = filePath + ": " + (impl_->db ? sqlite3_errmsg(impl_->db) : sqlite3_errstr(rc));
        impl_->Close();
        return false;
    }
    sqlite3_busy_timeout(impl_->db, 2000);
    std::string inner;
    // LIMIT 0 fetches no rows, yet compiling the query makes SQLite read the file and check that
    // the table has every column ReadRows expects.
    if (!impl_->Exec("SELECT seq, id, service, kind, event, params, time_ms, install_id, warnings, state "
                     "FROM events LIMIT 0",
                     inner)) {
        error = filePath + " is no event store: " + inner;
        impl_->Close();
        return false;
    }
    return true;
}

bool AnalyticsEventStore::IsOpen() const {
    return impl_->db != nullptr;
}

const std::string& AnalyticsEventStore::path() const {
    return impl_->path;
}

// Returns the new row's seq, or 0 when nothing was written. Run outside a transaction, the insert
// commits by itself.
std::int64_t AnalyticsEventStore::Append(const AnalyticsRecord& record, std::int64_t timeMs) {
    sqlite3_stmt* s = impl_->Insert();
    if (!s) {
        if (impl_->db) impl_->WriteFailed(sqlite3_errmsg(impl_->db));
        return 0;
    }
    const std::string id = NewEventId(impl_->random);
    const std::string params = ParamsJson(record.params);
    const std::string warnings = WarningsJson(record.warnings);
    // SQLITE_STATIC makes SQLite keep the pointers without copying. The strings therefore have to
    // outlive the step, and the bindings are cleared below before the locals go.
    sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, ServiceName(record.service), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, record.kind.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 4, record.event.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 5, params.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(s, 6, timeMs);
    sqlite3_bind_text(s, 7, record.installId.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 8, warnings.c_str(), -1, SQLITE_STATIC);
    // A dropped record is stored as well, so it shows up in All, but the queue queries look for
    // state 0 and pass it by.
    sqlite3_bind_int(
        s, 9, static_cast<int>(record.dropped ? StoredEvent::State::Dropped : StoredEvent::State::Waiting));
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        impl_->WriteFailed(sqlite3_errmsg(impl_->db));
        return 0;
    }
    return sqlite3_last_insert_rowid(impl_->db);
}

namespace {

// The rows of `s` (a kept statement, left for its next use) bound to `service` and `limit`.
std::vector<StoredEvent> ReadRows(sqlite3_stmt* s, const std::string& service, int limit) {
    std::vector<StoredEvent> out;
    if (!s) return out;
    int index = 1;
    // Copied, unlike in Append: the reset below keeps the bindings, so a kept statement would
    // otherwise point to a string its caller has already destroyed.
    if (!service.empty()) sqlite3_bind_text(s, index++, service.c_str(), -1, SQLITE_TRANSIENT);
    if (limit > 0) sqlite3_bind_int(s, index, limit);
    while (sqlite3_step(s) == SQLITE_ROW) {
        StoredEvent e;
        e.seq = sqlite3_column_int64(s, 0);
        e.id = Column(s, 1);
        e.service = ServiceOf(Column(s, 2)).value_or(AnalyticsService::AppsFlyer);
        e.kind = Column(s, 3);
        e.event = Column(s, 4);
        e.paramsJson = Column(s, 5);
        e.timeMs = sqlite3_column_int64(s, 6);
        e.installId = Column(s, 7);
        e.warningsJson = Column(s, 8);
        e.state = static_cast<StoredEvent::State>(sqlite3_column_int(s, 9));
        out.push_back(std::move(e));
    }
    // Ends the read; a statement left half-way would hold its snapshot open and keep the
    // write-ahead log from being fully reset.
    sqlite3_reset(s);
    return out;
}

// For occasional queries: prepares, reads and finalizes in one go instead of taking up a kept
// slot.
std::vector<StoredEvent> Read(sqlite3* db, const char* sql, const std::string& service, int limit) {
    if (!db) return {};
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return {};
    std::vector<StoredEvent> out = ReadRows(s, service, limit);
    sqlite3_finalize(s);
    return out;
}

// ReadRows fetches by position, so a change of order here needs the same change there.
constexpr const char* kColumns =
    "SELECT seq, id, service, kind, event, params, time_ms, install_id, warnings, state ";

}  // namespace

std::vector<StoredEvent> AnalyticsEventStore::Waiting(AnalyticsService service, int limit) const {
    static const std::string sql =
        std::string(kColumns) + "FROM events WHERE service = ? AND state = 0 ORDER BY seq LIMIT ?";
    // The query always has a LIMIT placeholder, and ReadRows binds it only for a positive number,
    // so a limit of 0 or less becomes 1.
    return ReadRows(impl_->Kept(impl_->waiting, sql.c_str()), ServiceName(service), limit > 0 ? limit : 1);
}

size_t AnalyticsEventStore::CountWaiting(AnalyticsService service) const {
    if (!impl_->db) return 0;
    sqlite3_stmt* s = nullptr;
    size_t n = 0;
    if (sqlite3_prepare_v2(impl_->db, "SELECT COUNT(*) FROM events WHERE service = ? AND state = 0", -1, &s,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, ServiceName(service), -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) n = static_cast<size_t>(sqlite3_column_int64(s, 0));
    }
    sqlite3_finalize(s);
    return n;
}

// Sets the state of all the given rows or, on failure, of none. An empty list starts no
// transaction and just reports whether a database is open.
bool AnalyticsEventStore::Mark(const std::vector<std::int64_t>& seqs, StoredEvent::State state) {
    if (!impl_->db || seqs.empty()) return impl_->db != nullptr;
    std::string error;
    // One transaction makes the batch a single commit instead of one for each row.
    if (!impl_->Exec("BEGIN", error)) {
        impl_->WriteFailed(error);
        return false;
    }
    sqlite3_stmt* s = impl_->Kept(impl_->mark, "UPDATE events SET state = ? WHERE seq = ?");
    bool ok = s != nullptr;
    for (size_t i = 0; ok && i < seqs.size(); ++i) {
        sqlite3_reset(s);
        sqlite3_bind_int(s, 1, static_cast<int>(state));
        sqlite3_bind_int64(s, 2, seqs[i]);
        // An UPDATE that matches no row also ends in SQLITE_DONE, so a seq that is no longer in
        // the table isn't an error.
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    // Taken before the rollback, whose own result would replace the connection's message.
    if (!ok) error = sqlite3_errmsg(impl_->db);
    if (s) sqlite3_reset(s);
    std::string ignored;
    if (!ok || !impl_->Exec("COMMIT", error)) {
        // A COMMIT refused as busy leaves the transaction open, and the next BEGIN would then
        // fail. The rollback's own error goes to `ignored`, so the log gives the original cause.
        impl_->Exec("ROLLBACK", ignored);
        impl_->WriteFailed(error);
        return false;
    }
    return true;
}

// Does in one statement what Waiting followed by Mark would do, without loading the rows. With
// seqs 3, 5 and 9 waiting and a limit of 2, rows 3 and 5 change and the result is 2. No waiting
// rows gives 0, a failure -1.
int AnalyticsEventStore::MarkOldestWaiting(AnalyticsService service, int limit, StoredEvent::State state) {
    if (!impl_->db) return -1;
    sqlite3_stmt* s = impl_->Kept(impl_->markOldest,
                                  "UPDATE events SET state = ?1 WHERE seq IN (SELECT seq FROM events WHERE "
                                  "service = ?2 AND state = 0 ORDER BY seq LIMIT ?3)");
    if (!s) {
        impl_->WriteFailed(sqlite3_errmsg(impl_->db));
        return -1;
    }
    sqlite3_bind_int(s, 1, static_cast<int>(state));
    sqlite3_bind_text(s, 2, ServiceName(service), -1, SQLITE_STATIC);
    sqlite3_bind_int(s, 3, limit > 0 ? limit : 1);
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    if (!ok) {
        impl_->WriteFailed(sqlite3_errmsg(impl_->db));
        return -1;
    }
    // Counts the rows of the UPDATE just finished, so no other write may come between.
    return sqlite3_changes(impl_->db);
}

// Returns rows in every state, oldest first and without a limit; handled ones are there until
// Prune removes them.
std::vector<StoredEvent> AnalyticsEventStore::All(std::optional<AnalyticsService> service) const {
    if (service) {
        static const std::string sql = std::string(kColumns) + "FROM events WHERE service = ? ORDER BY seq";
        return Read(impl_->db, sql.c_str(), ServiceName(*service), 0);
    }
    static const std::string sql = std::string(kColumns) + "FROM events ORDER BY seq";
    return Read(impl_->db, sql.c_str(), "", 0);
}
