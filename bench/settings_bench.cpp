// What a committed Settings::SetInt costs next to the bare prepared INSERT OR REPLACE it wraps, on the
// same kind of file database with the same pragmas. Prints the ratio at the end (goal: at most 1.3).
#include "platform/storage/Settings.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Owns one temporary directory for the length of a benchmark run and deletes it with everything in
// it at the end. Copying is forbidden because two owners would both remove the same folder.
class BenchFolder {
public:
    BenchFolder() {
        std::string tmpl = (fs::temp_directory_path() / "mg-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer. path_ is set only on success, which is why an empty path_ means there is no
        // folder and the destructor removes nothing.
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~BenchFolder() {
        // With an error code remove_all reports a file system failure there instead of throwing it
        // out of the destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string file(const char* name) const { return (fs::path(path_) / name).string(); }

private:
    std::string path_;
};

// A game writes a handful of keys over and over (coins, levels, timers); cycle through that many.
std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i) keys.push_back("UpgradeLevelMonster" + std::to_string(i));
    return keys;
}

void SettingsSetInt(benchmark::State& state) {
    // Declared before the store, so it is destroyed after it and the folder goes only once the
    // database object is gone.
    BenchFolder dir;
    Settings settings;
    if (!dir.ok() || !settings.Open(dir.file("settings.db"))) {
        state.SkipWithError("cannot open the settings file");
        return;
    }
    const std::vector<std::string> keys = Keys();
    size_t k = 0;
    int32_t value = 0;
    for (auto _ : state) {
        // The value grows before each write, so a key never receives the number it already holds.
        if (!settings.SetInt(keys[k], ++value)) {
            state.SkipWithError("write failed");
            break;
        }
        // Wraps from index 63 back to 0, so from the 65th write on, each write replaces an
        // existing row.
        k = (k + 1) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// The same table, open flags and pragmas as the store uses.
void RawInsertOrReplace(benchmark::State& state) {
    BenchFolder dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;";
    // The chain stops at the first failure, so no later call works on a database that did not
    // open. The folder is new, so CREATE TABLE meets no existing table.
    bool ok = dir.ok() &&
              sqlite3_open_v2(dir.file("raw.db").c_str(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr) == SQLITE_OK &&
              sqlite3_busy_timeout(db, 2000) == SQLITE_OK &&
              sqlite3_exec(db, setup, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)",
                                 -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK;
    if (!ok) {
        state.SkipWithError(db ? sqlite3_errmsg(db) : "cannot open the raw database");
    } else {
        const std::vector<std::string> keys = Keys();
        size_t k = 0;
        int32_t value = 0;
        for (auto _ : state) {
            const std::string& key = keys[k];
            // SQLITE_STATIC makes SQLite use the string's bytes without copying them. That holds
            // because keys outlives the loop and each binding is replaced before the next step.
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(stmt, 2, 1);
            sqlite3_bind_int(stmt, 3, ++value);
            int rc = sqlite3_step(stmt);
            // The statement must be reset before it can be bound again, so the step's result is
            // kept in rc first.
            sqlite3_reset(stmt);
            if (rc != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            k = (k + 1) % keys.size();
        }
        state.SetItemsProcessed(state.iterations());
    }
    // Both calls accept null, so the failed setup shares this path. The statement goes before its
    // connection, and both before the folder is removed.
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
}

BENCHMARK(RawInsertOrReplace)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(SettingsSetInt)->Repetitions(3)->ReportAggregatesOnly(false);

// Keeps the mean real time per write of each benchmark so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Mean, median and deviation rows arrive as aggregate runs. Adding them would count
            // the same repetitions twice, so only real, successful repetitions are summed.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // The function name carries no repetition suffix, so the three repetitions share one
            // entry, which starts at zero. Times of 900, 1000 and 1100 give a sum of 3000, a count
            // of 3 and a mean of 1000.
            auto& [sum, count] = times[run.run_name.function_name];
            sum += run.GetAdjustedRealTime();
            ++count;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Mean(const std::string& name) const {
        auto it = times.find(name);
        return it == times.end() || it->second.second == 0 ? 0.0 : it->second.first / it->second.second;
    }

private:
    std::map<std::string, std::pair<double, int>> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double raw = reporter.Mean("RawInsertOrReplace");
    double settings = reporter.Mean("SettingsSetInt");
    // A benchmark that was filtered out or failed has a mean of 0, so no ratio is printed and
    // nothing is divided by zero.
    if (raw > 0 && settings > 0)
        std::printf("\nSettings::SetInt %.0f ns, raw INSERT OR REPLACE %.0f ns, ratio %.2f (goal <= 1.30)\n",
                    settings, raw, settings / raw);
    benchmark::Shutdown();
    return 0;
}
