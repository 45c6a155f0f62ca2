// The settings store: kinds and defaults, removal, persistence across reopen, bad files, PlayerPrefs.
#include "platform/core/Log.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Write = std::variant<int32_t, float, std::string>;

// Gives the raw bits of a float so that values can be compared exactly. With == a NaN would differ
// from itself, and -0.0 would pass for 0.0.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Picks the setter by the kind the variant holds and expects it to succeed, so it is meant for a
// store that has been opened.
void Apply(Settings& s, const std::string& key, const Write& w) {
    if (const auto* i = std::get_if<int32_t>(&w))
        EXPECT_TRUE(s.SetInt(key, *i));
    else if (const auto* f = std::get_if<float>(&w))
        EXPECT_TRUE(s.SetFloat(key, *f));
    else
        EXPECT_TRUE(s.SetString(key, std::get<std::string>(w)));
}

// A file that cannot be opened reads as an empty string, the same as a file with nothing in it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what was there. The stream closes on return, so the bytes are in the file before the
// next step looks at it.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Where the store moved bad files in `dir`, oldest name first.
std::vector<std::string> MovedAside(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // Log and index files move along with a bad database; they are left out here so that each
        // moved database counts once.
        bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("settings.db.corrupt-") && !companion) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// ---------------------------------------------------------------------------------------------------
// Kinds and defaults: every case writes a sequence of values to one key and then reads it back as each
// kind, on each kind of store.

constexpr int32_t IntDefault = -7;
// The three defaults are values no case writes, so getting one back shows that nothing of that
// kind was stored.
constexpr float FloatDefault = 2.5f;
const std::string StringDefault = "fallback";

struct KindCase {
    const char* name;
    // Applied in order to the same key; the last one decides both the kind and the value. An empty
    // list leaves the key absent.
    std::vector<Write> writes;
    int32_t asInt;
    float asFloat;
    std::string asString;
    bool has;
};

// Kinds are never converted into one another: 3.0f read as an int gives the default -7, and so
// does the text "12". A key has one kind at a time, so a write of another kind replaces the
// earlier value. The embedded NUL is built with an explicit length of 3, because a plain literal
// would end after the a.
const KindCase kindCases[] = {
    {"Absent", {}, IntDefault, FloatDefault, StringDefault, false},
    {"Int", {int32_t{42}}, 42, FloatDefault, StringDefault, true},
    {"IntZeroIsNotAbsent", {int32_t{0}}, 0, FloatDefault, StringDefault, true},
    {"IntMin",
     {std::numeric_limits<int32_t>::min()},
     std::numeric_limits<int32_t>::min(),
     FloatDefault,
     StringDefault,
     true},
    {"IntMax",
     {std::numeric_limits<int32_t>::max()},
     std::numeric_limits<int32_t>::max(),
     FloatDefault,
     StringDefault,
     true},
    {"FloatFraction", {0.1f}, IntDefault, 0.1f, StringDefault, true},
    {"FloatWhole", {3.0f}, IntDefault, 3.0f, StringDefault, true},
    {"FloatNegativeZero", {-0.0f}, IntDefault, -0.0f, StringDefault, true},
    {"FloatSmallestDenormal",
     {std::numeric_limits<float>::denorm_min()},
     IntDefault,
     std::numeric_limits<float>::denorm_min(),
     StringDefault,
     true},
    {"FloatMax",
     {std::numeric_limits<float>::max()},
     IntDefault,
     std::numeric_limits<float>::max(),
     StringDefault,
     true},
    {"FloatInfinity",
     {-std::numeric_limits<float>::infinity()},
     IntDefault,
     -std::numeric_limits<float>::infinity(),
     StringDefault,
     true},
    {"FloatNaN",
     {std::numeric_limits<float>::quiet_NaN()},
     IntDefault,
     std::numeric_limits<float>::quiet_NaN(),
     StringDefault,
     true},
    {"EmptyString", {std::string()}, IntDefault, FloatDefault, "", true},
    {"StringThatLooksLikeAnInt", {std::string("12")}, IntDefault, FloatDefault, "12", true},
    {"QuotesAndSql",
     {std::string("it's \"quoted\"'); DROP TABLE settings; --")},
     IntDefault,
     FloatDefault,
     "it's \"quoted\"'); DROP TABLE settings; --",
     true},
    {"Utf8", {std::string("Монстр 👾 größer")}, IntDefault, FloatDefault, "Монстр 👾 größer", true},
    {"EmbeddedNul", {std::string("a\0b", 3)}, IntDefault, FloatDefault, std::string("a\0b", 3), true},
    {"LongText", {std::string(100000, 'x')}, IntDefault, FloatDefault, std::string(100000, 'x'), true},
    {"IntReplacedByInt", {int32_t{1}, int32_t{2}}, 2, FloatDefault, StringDefault, true},
    {"IntReplacedByString", {int32_t{5}, std::string("five")}, IntDefault, FloatDefault, "five", true},
    {"StringReplacedByFloat", {std::string("x"), 1.5f}, IntDefault, 1.5f, StringDefault, true},
    {"FloatReplacedByInt", {1.5f, int32_t{3}}, 3, FloatDefault, StringDefault, true},
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

// The order must match the names in KindCaseName, which uses the value as an index.
enum class Store { Memory, File, FileReopened };

std::string KindCaseName(const testing::TestParamInfo<std::tuple<KindCase, Store>>& info) {
    const char* stores[] = {"Memory", "File", "FileReopened"};
    return std::string(std::get<0>(info.param).name) + "_" +
           stores[static_cast<int>(std::get<1>(info.param))];
}

class SettingsKindTest : public testing::TestWithParam<std::tuple<KindCase, Store>> {};

// Runs every kind case on every store. The key is read as all three kinds, so the two kinds that
// were not written last must return their defaults.
TEST_P(SettingsKindTest, ReadsBackAsTheKindLastWritten) {
    const auto& [c, store] = GetParam();
    const std::string key = "key";
    TempDir dir;
    const std::string file = dir.file(Settings::DefaultFileName);

    Settings writer;
    ASSERT_TRUE(store == Store::Memory ? writer.OpenInMemory() : writer.Open(file));
    for (const Write& w : c.writes) Apply(writer, key, w);

    Settings reopened;
    Settings* reader = &writer;
    // The writer is closed first, so the second object can know the values only from the file.
    if (store == Store::FileReopened) {
        writer.Close();
        ASSERT_TRUE(reopened.Open(file));
        reader = &reopened;
    }

    EXPECT_EQ(reader->GetInt(key, IntDefault), c.asInt);
    // Compared by bits, which the NaN and negative zero cases need.
    EXPECT_EQ(Bits(reader->GetFloat(key, FloatDefault)), Bits(c.asFloat))
        << reader->GetFloat(key, FloatDefault) << " vs " << c.asFloat;
    EXPECT_EQ(reader->GetString(key, StringDefault), c.asString);
    EXPECT_EQ(reader->HasKey(key), c.has);
    EXPECT_EQ(reader->Keys(), c.has ? std::vector<std::string>{key} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsKindTest,
                         testing::Combine(testing::ValuesIn(kindCases),
                                          testing::Values(Store::Memory, Store::File, Store::FileReopened)),
                         KindCaseName);

// ---------------------------------------------------------------------------------------------------

class SettingsFileTest : public testing::Test {
protected:
    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order they
    // are declared.
    std::string file = dir.file(Settings::DefaultFileName);
};

TEST_F(SettingsFileTest, UnusualKeysSurviveReopen) {
    // The empty text is a key like any other. Quotes and non-ASCII letters must neither break the
    // SQL nor change on the way.
    const std::vector<std::string> keys = {"", "with space", "UseAbility_Молния", "quote'\"key", "Coins"};
    {
        Settings s;
        ASSERT_TRUE(s.Open(file));
        // Each key gets its index plus 100, so mixed-up keys show up as wrong values: the empty
        // key holds 100 and Coins holds 104.
        for (size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i], static_cast<int32_t>(i) + 100);
    }
    Settings s;
    ASSERT_TRUE(s.Open(file));
    // Keys come back sorted by their bytes, not in the order they were written.
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(s.Keys(), sorted);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(s.GetInt(keys[i], -1), static_cast<int32_t>(i) + 100) << i;
}

TEST_F(SettingsFileTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
    {
        Settings s;
        ASSERT_TRUE(s.Open(file));
        s.SetInt("a", 1);
        s.SetFloat("b", 2.f);
        s.SetString("c", "three");
        EXPECT_TRUE(s.DeleteKey("b"));
        // Deleting a key that does not exist counts as success, since the wanted state is already
        // reached.
        EXPECT_TRUE(s.DeleteKey("never-set"));
        EXPECT_FALSE(s.HasKey("b"));
        EXPECT_EQ(s.GetFloat("b", 9.f), 9.f);
        EXPECT_TRUE(s.Save());
    }
    {
        Settings s;
        ASSERT_TRUE(s.Open(file));
        // A new object reads the file here, so b is gone from the disk and not just from memory.
        EXPECT_EQ(s.Keys(), (std::vector<std::string>{"a", "c"}));
        EXPECT_EQ(s.GetString("c"), "three");
        // After this the block writes one key, and the reopen below must find that key alone.
        EXPECT_TRUE(s.DeleteAll());
        EXPECT_TRUE(s.Keys().empty());
        EXPECT_FALSE(s.HasKey("a"));
        // The store keeps working after everything is gone.
        s.SetInt("fresh", 5);
    }
    Settings s;
    ASSERT_TRUE(s.Open(file));
    EXPECT_EQ(s.Keys(), std::vector<std::string>{"fresh"});
    EXPECT_EQ(s.GetInt("fresh"), 5);
}

TEST_F(SettingsFileTest, ManyKeysReloadWithTheirKinds) {
    // 200 keys of each kind, chosen by i % 3: k0 is an int, k1 a float and k2 a text.
    constexpr int count = 600;
    {
        Settings s;
        ASSERT_TRUE(s.Open(file));
        for (int i = 0; i < count; ++i) {
            std::string k = "k" + std::to_string(i);
            if (i % 3 == 0) s.SetInt(k, i);
            if (i % 3 == 1) s.SetFloat(k, static_cast<float>(i) / 7.f);
            if (i % 3 == 2) s.SetString(k, "v" + std::to_string(i));
        }
    }
    Settings s;
    ASSERT_TRUE(s.Open(file));
    ASSERT_EQ(s.Keys().size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string k = "k" + std::to_string(i);
        switch (i % 3) {
            case 0:
                EXPECT_EQ(s.GetInt(k, -1), i) << k;
                break;
            case 1:
                // An exact comparison is right here: the same division gives the same float again,
                // and the store must not round it.
                EXPECT_EQ(s.GetFloat(k, -1.f), static_cast<float>(i) / 7.f) << k;
                break;
            default:
                EXPECT_EQ(s.GetString(k), "v" + std::to_string(i)) << k;
        }
    }
}

TEST_F(SettingsFileTest, OpenReportsItsFile) {
    Settings s;
    ASSERT_TRUE(s.Open(file));
    EXPECT_EQ(s.path(), file);
    EXPECT_FALSE(s.InMemory());
    // Opening in memory on an object that already has a file switches it over, and the path
    // becomes empty.
    ASSERT_TRUE(s.OpenInMemory());
    EXPECT_EQ(s.path(), "");
    EXPECT_TRUE(s.InMemory());
}

// A store that was never opened keeps values for the run and says once that they are not saved.
TEST(SettingsUnopenedTest, KeepsValuesInMemoryAndReportsOnce) {
    LogCapture log;
    Settings s;
    // False here means not saved; the value is kept all the same and can be read back below.
    EXPECT_FALSE(s.SetInt("a", 3));
    EXPECT_FALSE(s.SetString("b", "x"));
    EXPECT_EQ(s.GetInt("a"), 3);
    EXPECT_EQ(s.GetString("b"), "x");
    EXPECT_FALSE(s.IsOpen());
    // Both setters failed, yet there is one message.
    EXPECT_EQ(log.Count("no store is open"), 1);
}

// ---------------------------------------------------------------------------------------------------
// Files that are not a settings database are moved aside, never deleted, and the store starts empty at
// the same path.

void MakeDatabase(const std::string& path, const std::vector<const char*>& sql) {
    // Runs plain SQL, bypassing the store. sqlite3_open creates a missing file and opens an
    // existing one, so this serves both to build foreign databases and to add rows to a store's
    // own file. A failed ASSERT returns from this helper only, not from the test that called it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    for (const char* statement : sql)
        ASSERT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Makes bytes that look random but are the same on every run, so a test can ask for them again and
// compare. The arithmetic wraps at 32 bits and the top byte is taken: the seed 12345 leads to
// 3554416254, whose top byte is 211.
std::string Garbage(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

struct BadFileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    // Puts junk files with the -wal and -shm endings next to the database, to show that they are
    // moved together with it.
    bool withWal = false;
};

const BadFileCase badFileCases[] = {
    {"GarbageBytes", [](const std::string& p) { WriteFile(p, Garbage(4096)); }},
    {"TextFile", [](const std::string& p) { WriteFile(p, "coins=150\nlevel=3\n"); }},
    {"GarbageWithWalAndShm", [](const std::string& p) { WriteFile(p, Garbage(8192)); }, true},
    {"ForeignSettingsTableWithWal",
     [](const std::string& p) {
         // The table has the expected name but other columns, so the name alone must not be enough
         // for the file to be accepted.
         MakeDatabase(p, {"CREATE TABLE settings (name TEXT, number INTEGER)",
                          "INSERT INTO settings VALUES ('a', 1)"});
     },
     true},
    {"OtherProgramsDatabase",
     [](const std::string& p) { MakeDatabase(p, {"CREATE TABLE scores (player TEXT, points INTEGER)"}); }},
    {"NewerLayoutVersion",
     [](const std::string& p) {
         // Here a version number of 7 is set on a table with a key, a kind and a value; such a
         // file is moved aside, not read or overwritten.
         MakeDatabase(p,
                      {"CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                       "WITHOUT ROWID",
                       "PRAGMA user_version = 7"});
     }},
    {"DamagedPages",
     [](const std::string& p) {
         {
             // The inner block closes the store before its file is read. 400 values of 40
             // characters make at least 16000 bytes, well beyond the two pages of 4096 that the
             // check below asks for.
             Settings s;
             ASSERT_TRUE(s.Open(p));
             for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'v'));
         }
         std::string bytes = ReadFile(p);
         ASSERT_GT(bytes.size(), 8192u);
         // Keep the header page so SQLite sees a database, ruin the table's pages.
         std::string junk = Garbage(bytes.size() - 4096);
         // The junk is exactly as long as what it replaces, so the file keeps its size and only
         // the contents after the first 4096 bytes are ruined.
         bytes.replace(4096, junk.size(), junk);
         WriteFile(p, bytes);
     },
     true},
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsBadFileTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(SettingsBadFileTest, IsMovedAsideAndAnEmptyStoreStarts) {
    const BadFileCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.file(Settings::DefaultFileName);
    c.make(file);
    // Taken before the store opens the file, as the reference for showing that the move changed no
    // byte.
    const std::string original = ReadFile(file);
    const std::string wal = Garbage(1000), shm = Garbage(300);
    if (c.withWal) {
        WriteFile(file + "-wal", wal);
        WriteFile(file + "-shm", shm);
    }

    LogCapture log;
    {
        Settings s;
        // A bad file is not a failed open: the store comes up on disk, empty, at the path that was
        // asked for.
        EXPECT_TRUE(s.Open(file));
        EXPECT_FALSE(s.InMemory());
        EXPECT_EQ(s.path(), file);
        EXPECT_TRUE(s.Keys().empty());
        EXPECT_TRUE(s.SetInt("after", 1));
    }

    std::vector<std::string> moved = MovedAside(dir.path());
    // Exactly one moved file: nothing was deleted and nothing was moved twice.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(moved[0]), original);
    if (c.withWal) {
        EXPECT_EQ(ReadFile(moved[0] + "-wal"), wal);
        // The shared-memory index is SQLite's to rebuild; it only has to move along.
        EXPECT_TRUE(fs::exists(moved[0] + "-shm"));
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, file + " is not a usable settings database"));
    // The error must also tell the user where the old file went.
    EXPECT_TRUE(log.Contains(LogLevel::Error, moved[0]));

    // The new file is healthy: it reopens quietly with what was written after the move.
    log.Clear();
    Settings again;
    EXPECT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("after"), 1);
    // The empty text matches any message, so no error at all may be logged on the second open.
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
    EXPECT_EQ(MovedAside(dir.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsBadFileTest, testing::ValuesIn(badFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two bad files in quick succession must be kept under different names; reusing the first name
// would overwrite the first file.
TEST_F(SettingsFileTest, SecondBadFileInTheSameSecondKeepsTheFirst) {
    WriteFile(file, "first bad file");
    {
        Settings s;
        ASSERT_TRUE(s.Open(file));
    }
    WriteFile(file, "second bad file");
    // Clears away whatever the closed store may have left beside its database. Removing a file
    // that is not there is no error.
    fs::remove(file + "-wal");
    fs::remove(file + "-shm");
    {
        Settings s;
        ASSERT_TRUE(s.Open(file));
    }
    std::vector<std::string> contents;
    // Compared by content, since the exact names given to the moved files are not fixed by this
    // test.
    for (const std::string& moved : MovedAside(dir.path())) contents.push_back(ReadFile(moved));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(SettingsFileTest, IgnoresRowsOfUnknownKindAndKeepsTheRest) {
    {
        Settings s;
        ASSERT_TRUE(s.Open(file));
        s.SetInt("good", 4);
    }
    // Written past the setters, which could not produce such rows: one has kind 99, one has kind 1
    // with 5000000000, beyond the int32 maximum of 2147483647, and one has kind 1 with a text.
    MakeDatabase(file, {"INSERT INTO settings VALUES ('alien', 99, 1)",
                        "INSERT INTO settings VALUES ('big', 1, 5000000000)",
                        "INSERT INTO settings VALUES ('textInt', 1, 'abc')"});
    LogCapture log;
    Settings s;
    ASSERT_TRUE(s.Open(file));
    EXPECT_EQ(s.Keys(), std::vector<std::string>{"good"});
    EXPECT_EQ(s.GetInt("big", -1), -1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'alien'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'big'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'textInt'"));
    // A bad row is not a bad file: it is skipped with a warning, and the database stays where it
    // is.
    EXPECT_TRUE(MovedAside(dir.path()).empty());
}

// A path whose folder cannot exist: nothing to move aside, the run goes on in memory.
TEST_F(SettingsFileTest, UnwritableFolderFallsBackToMemory) {
    const std::string blocker = dir.file("blocker");
    WriteFile(blocker, "a file where a folder should be");
    // The parent of this path is a regular file, so the database can be neither opened nor
    // created.
    const std::string target = blocker + "/settings.db";

    LogCapture log;
    Settings s;
    // Open returns false, yet the store is usable afterwards: it is open, in memory and read-only.
    EXPECT_FALSE(s.Open(target));
    EXPECT_TRUE(s.IsOpen());
    EXPECT_TRUE(s.InMemory());
    EXPECT_TRUE(log.Contains(LogLevel::Error, target));
    // Returns true although nothing reaches a file, unlike a store that was never opened, whose
    // setters return false.
    EXPECT_TRUE(s.SetString("k", "v"));
    EXPECT_EQ(s.GetString("k"), "v");
    EXPECT_EQ(ReadFile(blocker), "a file where a folder should be");
    EXPECT_TRUE(s.ReadOnly());
    EXPECT_NE(s.ReadOnlyReason().find(target), std::string::npos) << s.ReadOnlyReason();
}

// ---------------------------------------------------------------------------------------------------
// A good save in surroundings that refuse writes is neither moved aside nor changed: the store reads
// it and is read-only for the run, says so once when it opens, and stays quiet at every write.
// Each case runs in a child process, which may have a limit on the size of the files it writes (a
// disk that is full), and reports what it saw.

struct ChildReport {
    // What a child saw, carried back to the parent over a pipe. The counters start at -1, which
    // tells a field that was never filled in from a real count of zero.
    bool opened = false;
    bool readOnly = false;
    bool inMemory = false;
    std::string reason;
    int errorsAtOpen = -1;
    int errorsAfterWrites = -1;
    int settersFailed = -1;
    int coinsRead = -1;
    int coinsAfterWrites = -1;
    std::vector<bool> setters;  // for the run whose disk fills: each setter's result, in order
    // Empty when the key was not found in the file. They are sent as -1, so only values from zero
    // up can make the trip.
    std::optional<int32_t> savedFirst, savedLast;
};

// Runs `body` in a child with files limited to `fileSizeLimit` bytes (0: no limit) and hands back what
// it filled in.
ChildReport RunInChild(rlim_t fileSizeLimit, const std::function<void(ChildReport&)>& body) {
    // Forks, runs the body in the child and sends the report back as text. The child has its own
    // copy of memory, so changes to captured variables and failed checks inside the body do not
    // reach the parent; only the report does. A file size limit holds for the whole process, which
    // is why it is set in a child and not in the test itself.
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead of killing
            rlimit limit{fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        }
        ChildReport r;
        body(r);
        // The plain fields go first, separated by spaces. The letter s in front of the setter
        // results keeps that word from being empty, so reading it back works even when there are
        // none.
        std::string out = std::to_string(r.opened) + " " + std::to_string(r.readOnly) + " " +
                          std::to_string(r.inMemory) + " " + std::to_string(r.errorsAtOpen) + " " +
                          std::to_string(r.errorsAfterWrites) + " " + std::to_string(r.settersFailed) + " " +
                          std::to_string(r.coinsRead) + " " + std::to_string(r.coinsAfterWrites) + " " +
                          std::to_string(r.savedFirst.value_or(-1)) + " " +
                          std::to_string(r.savedLast.value_or(-1)) + " s";
        for (bool ok : r.setters) out += ok ? '1' : '0';
        // The reason comes last, on its own line, because it may contain spaces.
        out += " \n" + r.reason;
        if (write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(4);
        // Leaves at once, without running the exit handlers or flushing the buffers copied from
        // the parent's test program.
        _exit(0);
    }
    // While the parent still held the write end, the read loop below would never see the end of
    // the pipe.
    close(fds[1]);
    std::string text;
    char buffer[4096];
    // Reads until the child closes the pipe and only then waits for it; the other way round, a
    // child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

    ChildReport r;
    std::istringstream in(text);
    int savedFirst = -1, savedLast = -1;
    std::string setters;
    in >> r.opened >> r.readOnly >> r.inMemory >> r.errorsAtOpen >> r.errorsAfterWrites >> r.settersFailed >>
        r.coinsRead >> r.coinsAfterWrites >> savedFirst >> savedLast >> setters;
    // A negative number stands for an absent value, so the optional stays empty.
    if (savedFirst >= 0) r.savedFirst = savedFirst;
    if (savedLast >= 0) r.savedLast = savedLast;
    // Drops the leading s, then turns each digit back into a result, in the order of the calls.
    for (char c : setters.substr(1)) r.setters.push_back(c == '1');
    in.ignore(2);  // " \n"
    std::getline(in, r.reason);
    return r;
}

int ErrorCount(const LogCapture& log) {
    return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                          [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

// Sets or clears the immutable attribute, which binds root too; false where the file system or the
// user's rights do not allow it.
bool SetImmutable(const std::string& file, bool on) {
    int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Changes this one bit and keeps the other attributes that were just read.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    // Nothing is set if the read above failed, since flags would then not hold the file's real
    // attributes.
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

// One way in which the surroundings refuse writes to a good save. make runs in the parent after
// the save has been written, and undo runs once the child has ended.
struct SurroundingsCase {
    const char* name;
    // Puts the obstacle around `file` in `dir`: empty, or why it cannot be put here (the case is
    // skipped). `undo` takes it away again.
    std::function<std::string(const fs::path&, const std::string&)> make;
    std::function<void(const fs::path&, const std::string&)> undo;
    // Zero sets no limit. The full disk case uses 1, so in the child no file can be written beyond
    // its first byte.
    rlim_t fileSizeLimit = 0;
    bool needsNonRoot = false;
    bool readable = true;  // false: not even read, the store lives in memory
};

const SurroundingsCase surroundingsCases[] = {
    {"WalIsAFolder",
     [](const fs::path&, const std::string& f) {
         // A folder under this name stops SQLite from opening its write-ahead log there, while the
         // database file itself is sound.
         fs::create_directory(f + "-wal");
         return std::string();
     },
     [](const fs::path&, const std::string& f) { fs::remove(f + "-wal"); }},
    {"ShmIsAFolder",
     [](const fs::path&, const std::string& f) {
         fs::create_directory(f + "-shm");
         return std::string();
     },
     [](const fs::path&, const std::string& f) { fs::remove(f + "-shm"); }},
    {"DiskIsFull", [](const fs::path&, const std::string&) { return std::string(); },
     [](const fs::path&, const std::string&) {}, 1},
    {"ImmutableFile",
     [](const fs::path&, const std::string& f) {
         return SetImmutable(f, true) ? std::string() : std::string("cannot make a file immutable here");
     },
     [](const fs::path&, const std::string& f) { SetImmutable(f, false); }},
    {"ReadOnlyFile",
     [](const fs::path&, const std::string& f) {
         fs::permissions(f, fs::perms::owner_read);
         return std::string();
     },
     [](const fs::path&, const std::string& f) {
         fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
     },
     0, true},
    {"ReadOnlyFolder",
     [](const fs::path& d, const std::string&) {
         // The file can still be read, but nothing new can be created beside it.
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
         return std::string();
     },
     [](const fs::path& d, const std::string&) { fs::permissions(d, fs::perms::owner_all); }, 0, true},
    {"FileIsUnreadable",
     [](const fs::path&, const std::string& f) {
         fs::permissions(f, fs::perms::none);
         return std::string();
     },
     [](const fs::path&, const std::string& f) {
         fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
     },
     0, true, false},
};

void PrintTo(const SurroundingsCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsSurroundingsTest : public testing::TestWithParam<SurroundingsCase> {};

// Writes a good save, puts the obstacle in place, lets a child open the save and write to it, then
// removes the obstacle and checks that the file is byte for byte the same. Within the child the
// store must go on working as if its writes had succeeded.
TEST_P(SettingsSurroundingsTest, GoodSaveIsReadOnlyAndUntouched) {
    const SurroundingsCase& c = GetParam();
    if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "root may write and read any file";
    TempDir dir;
    const std::string file = dir.file(Settings::DefaultFileName);
    {
        Settings s;
        ASSERT_TRUE(s.Open(file));
        ASSERT_TRUE(s.SetInt("Coins", 999));
        ASSERT_TRUE(s.SetString("name", "Wailor"));
    }
    // Read after the store has closed, so it is the finished file that the later comparison uses.
    const std::string before = ReadFile(file);
    if (const std::string cannot = c.make(dir.path(), file); !cannot.empty()) GTEST_SKIP() << cannot;

    const ChildReport r = RunInChild(c.fileSizeLimit, [&](ChildReport& r) {
        LogCapture log;
        Settings s;
        r.opened = s.Open(file);
        r.readOnly = s.ReadOnly();
        r.inMemory = s.InMemory();
        r.reason = s.ReadOnlyReason();
        r.errorsAtOpen = ErrorCount(log);
        r.coinsRead = s.GetInt("Coins", -1);
        // Moves from -1, not run, to 0; the 42 calls that follow (two in each of 20 rounds, then a
        // delete and a save) each add one if they return false.
        r.settersFailed = 0;
        for (int i = 1; i <= 20; ++i) {
            if (!s.SetInt("Coins", 999 + i)) ++r.settersFailed;
            if (!s.SetString("key" + std::to_string(i), "v")) ++r.settersFailed;
        }
        if (!s.DeleteKey("name")) ++r.settersFailed;
        if (!s.Save()) ++r.settersFailed;
        r.coinsAfterWrites = s.GetInt("Coins", -1);
        // The error logged at opening is taken off, so only errors caused by the writes remain.
        r.errorsAfterWrites = ErrorCount(log) - r.errorsAtOpen;
    });
    // Undone before any check, so that the parent can read the file again and the temporary folder
    // can be removed.
    c.undo(dir.path(), file);

    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(r.readOnly);
    // A save that can be read is still served from its file; only the unreadable one leaves the
    // store in memory with no old values.
    EXPECT_EQ(r.inMemory, !c.readable);
    EXPECT_NE(r.reason.find(file), std::string::npos) << r.reason;
    EXPECT_EQ(r.errorsAtOpen, 1) << "said once, when it opens";
    EXPECT_EQ(r.errorsAfterWrites, 0) << "and never again";
    EXPECT_EQ(r.settersFailed, 0);
    EXPECT_EQ(r.coinsRead, c.readable ? 999 : -1);
    // The last round writes 999 + 20 = 1019.
    EXPECT_EQ(r.coinsAfterWrites, 1019) << "the run keeps what it wrote";

    EXPECT_EQ(ReadFile(file), before) << "the save is untouched";
    EXPECT_TRUE(MovedAside(dir.path()).empty());
    Settings again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("Coins"), 999);
    EXPECT_EQ(again.GetString("name"), "Wailor");
    // Opened normally again, the save holds the old values and none of the keys the child wrote.
    EXPECT_FALSE(again.HasKey("key1"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsSurroundingsTest, testing::ValuesIn(surroundingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder where the file should be is no file of ours: it stays, and the run lives in memory.
TEST_F(SettingsFileTest, FolderInPlaceOfTheFileIsLeftAndTheStoreLivesInMemory) {
    fs::create_directory(file);
    LogCapture log;
    Settings s;
    EXPECT_FALSE(s.Open(file));
    EXPECT_TRUE(s.InMemory());
    EXPECT_TRUE(s.ReadOnly());
    EXPECT_EQ(ErrorCount(log), 1);
    EXPECT_TRUE(s.SetInt("Coins", 5));
    // Still the one error from opening: the write was accepted in memory without a further
    // message.
    EXPECT_EQ(ErrorCount(log), 1);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(MovedAside(dir.path()).empty());
}

// The disk fills in the middle of a run: the write that fails says so, the store is read-only from
// then on and quiet, and the file keeps everything written before.
TEST_F(SettingsFileTest, DiskThatFillsDuringTheRunFailsOneWriteAndSaysSoOnce) {
    {
        Settings s;
        ASSERT_TRUE(s.Open(file));
        // Stored before the limit exists, to show at the end that the filling disk cost nothing
        // older.
        ASSERT_TRUE(s.SetInt("Coins", 150));
    }
    // Room for a few more pages of the write-ahead log, then no more.
    const ChildReport r = RunInChild(0, [&](ChildReport& r) {
        LogCapture log;
        Settings s;
        r.opened = s.Open(file);
        std::error_code ec;
        const auto wal = fs::file_size(file + "-wal", ec);
        signal(SIGXFSZ, SIG_IGN);
        // A log frame is one page of 4096 bytes plus a header of 24, so three frames add 12360
        // bytes to the present size of the log. Only the soft limit is lowered. It is set after
        // opening, so the store starts out writable.
        rlimit limit{static_cast<rlim_t>(wal + 3 * (4096 + 24)), RLIM_INFINITY};
        if (ec || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(5);
        r.errorsAtOpen = ErrorCount(log);
        for (int i = 0; i < 30; ++i) r.setters.push_back(s.SetInt("k" + std::to_string(i), i));
        r.errorsAfterWrites = ErrorCount(log) - r.errorsAtOpen;
        r.readOnly = s.ReadOnly();
        r.reason = s.ReadOnlyReason();
        // SavedInt looks in the file, whereas GetInt also sees what exists only in memory; the two
        // must disagree about k29.
        r.savedFirst = s.SavedInt("k0");
        r.savedLast = s.SavedInt("k29");
        // This field carries the value of k29 here, not coins.
        r.coinsAfterWrites = s.GetInt("k29", -1);
    });
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.errorsAtOpen, 0);
    EXPECT_EQ(r.errorsAfterWrites, 1);
    ASSERT_EQ(r.setters.size(), 30u);
    const auto failed = std::find(r.setters.begin(), r.setters.end(), false);
    ASSERT_NE(failed, r.setters.end()) << "the disk never filled";
    // The index of the first failure is also the number of writes that were saved: a failure at
    // index 3 would mean that k0, k1 and k2 are in the file.
    const auto savedWrites = failed - r.setters.begin();
    EXPECT_GT(savedWrites, 0);
    // Starts one past the failure, so exactly one setter returned false; afterwards true no longer
    // means saved.
    EXPECT_TRUE(std::all_of(failed + 1, r.setters.end(), [](bool ok) { return ok; }))
        << "one failure, then the store keeps values quietly";
    EXPECT_TRUE(r.readOnly);
    EXPECT_NE(r.reason.find(file), std::string::npos) << r.reason;
    EXPECT_EQ(r.savedFirst, 0) << "read back from the file";
    EXPECT_EQ(r.savedLast, std::nullopt) << "never reached the file";
    EXPECT_EQ(r.coinsAfterWrites, 29) << "but the run has it";

    Settings again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("Coins"), 150);
    // The saved keys are an unbroken run from k0: every write before the failure is there, and
    // neither the failed one nor any later one is.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(again.HasKey("k" + std::to_string(i)), i < savedWrites) << i;
    EXPECT_TRUE(MovedAside(dir.path()).empty());
}

// ---------------------------------------------------------------------------------------------------

class PlayerPrefsTest : public testing::Test {
protected:
    // The current store is shared by the whole process, so it is cleared after each test and the
    // next one starts without a store.
    void TearDown() override { Settings::SetCurrent(nullptr); }
};

TEST_F(PlayerPrefsTest, WithoutStoreReturnsDefaultsAndLogsOnce) {
    Settings placeholder;
    Settings::SetCurrent(&placeholder);  // re-arms the one-time report
    Settings::SetCurrent(nullptr);

    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", 150), 150);
    EXPECT_FALSE(PlayerPrefs::SetInt("Coins", 10));
    // Still the default and not 10: without a store a write is dropped, whereas an unopened store
    // would keep it in memory.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", 150), 150);
    EXPECT_EQ(PlayerPrefs::GetFloat("f", 0.5f), 0.5f);
    EXPECT_FALSE(PlayerPrefs::SetFloat("f", 1.f));
    EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "d");
    EXPECT_FALSE(PlayerPrefs::SetString("s", "x"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    EXPECT_FALSE(PlayerPrefs::DeleteKey("Coins"));
    EXPECT_FALSE(PlayerPrefs::DeleteAll());
    EXPECT_FALSE(PlayerPrefs::Save());
    // Eleven calls went without a store, and together they log one line.
    EXPECT_EQ(log.Count("PlayerPrefs"), 1);
    // The line names the key of the first call, the one that set off the report.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Coins'"));
}

TEST_F(PlayerPrefsTest, ForwardsToTheCurrentStore) {
    Settings s;
    ASSERT_TRUE(s.OpenInMemory());
    Settings::SetCurrent(&s);
    EXPECT_TRUE(PlayerPrefs::SetInt("Level", 3));
    EXPECT_TRUE(PlayerPrefs::SetFloat("Volume", -80.f));
    EXPECT_TRUE(PlayerPrefs::SetString("MarloID", "abc"));
    // Read from the store directly, to show that the static call wrote into this object.
    EXPECT_EQ(s.GetInt("Level"), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), -80.f);
    EXPECT_EQ(PlayerPrefs::GetString("MarloID"), "abc");
    // The key holds a text, so reading it as an int gives the default 7, the same rule as in the
    // store itself.
    EXPECT_EQ(PlayerPrefs::GetInt("MarloID", 7), 7);
    EXPECT_TRUE(PlayerPrefs::DeleteKey("Level"));
    EXPECT_FALSE(s.HasKey("Level"));
    EXPECT_TRUE(PlayerPrefs::HasKey("Volume"));
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(PlayerPrefs::DeleteAll());
    EXPECT_TRUE(s.Keys().empty());
}

TEST_F(PlayerPrefsTest, DestroyedStoreStopsBeingCurrent) {
    {
        Settings s;
        Settings::SetCurrent(&s);
        EXPECT_EQ(Settings::Current(), &s);
    }
    // The store takes itself out when it is destroyed, so PlayerPrefs is not left with a pointer
    // to a dead object.
    EXPECT_EQ(Settings::Current(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("x", 4), 4);
}

}  // namespace
