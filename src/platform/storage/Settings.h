// The game's only persistent store: keys mapped to 32-bit ints, 32-bit floats or texts, kept in one
// SQLite file in WAL mode. Every write is committed before the setter returns, so a killed process
// never loses a value it was told was saved. Reads come from a copy in memory loaded at open.
//
// One process owns a store file: another writer of the same file would not be seen by the cache.
// Use from the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Settings {
public:
    // The file name the game uses inside its data folder.
    static constexpr const char* DefaultFileName = "settings.db";

    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Opens (or creates) the store at `filePath`. A file whose content is not a settings database
    // (not SQLite, corrupt, failing its integrity check, or of another layout) is renamed to
    // "<file>.corrupt-<time>" together with its -wal and -shm files and an empty store starts at the
    // original path. A file that is fine but cannot be written (a read-only or immutable file or
    // folder, a companion file that cannot be opened, a full disk) stays where it is, untouched: the
    // store reads what it holds and is read-only for the run. With no file to read it lives in memory.
    // Either way one error says so, and Open returns false (ReadOnly() and ReadOnlyReason() tell why).
    bool Open(const std::string& filePath);
    // A store that is never written to disk (tests, and the fallback above).
    bool OpenInMemory();
    void Close();

    // A key holding a value of another kind reads as `defaultValue`.
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // Each setter replaces whatever the key held, of any kind, and commits it at once. The value is
    // readable for the rest of the run even if the commit failed. False (and an error in the log)
    // means this write failed; the store is read-only from then on. A read-only store keeps each
    // value for the run and returns true without a word: it said once that nothing is saved.
    bool SetInt(const std::string& key, int32_t value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    bool DeleteKey(const std::string& key);
    bool DeleteAll();
    // Writes are already durable; this only folds the write-ahead log back into the main file.
    bool Save();

    // Every key in byte order, for the inspector.
    std::vector<std::string> Keys() const;
    // The file in use; empty while the store lives in memory.
    const std::string& path() const;
    bool IsOpen() const;
    bool InMemory() const;
    // Nothing written in this run reaches a file: the file could only be read, or not at all, or a
    // write failed, or no store is open. For the screens that tell the player their progress is not
    // kept, and for reports that must not claim a value was saved.
    bool ReadOnly() const;
    // Why, in one line naming the file; empty while the store saves.
    std::string ReadOnlyReason() const;
    // The value `key` holds in the file, read from the file itself (not the copy in memory): nullopt
    // when the file has no integer under that key, or the store has no file.
    std::optional<int32_t> SavedInt(const std::string& key) const;

    // The store that the PlayerPrefs helpers use. A store that is destroyed while current stops
    // being current.
    static Settings* Current();
    static void SetCurrent(Settings* settings);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Static helpers over Settings::Current(), for game code written against PlayerPrefs. With no
// current store they log one error and behave as an empty store that keeps nothing.
class PlayerPrefs {
public:
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static bool SetInt(const std::string& key, int32_t value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static bool SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
    static bool Save();
};
