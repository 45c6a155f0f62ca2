// The data folder: override, XDG_DATA_HOME, then the home folder; created when missing.
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test and puts the old value back after.
class ScopedEnv {
public:
    // No value means the variable is removed, which differs from setting it to an empty text. The
    // old value is copied before the change, because setenv may make the pointer from getenv
    // invalid.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would put the old value back a second time, perhaps after someone else had changed
    // the variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the tests here pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Paths are relative to a fresh temporary folder; "-" leaves the variable unset.
struct FolderCase {
    const char* name;
    // Empty means that no override was given. Unlike the other sources it is used as it stands,
    // without monster-game added to it.
    const char* overrideFolder;
    const char* xdg;
    const char* home;
    const char* expected;
};

// The cases go down the order of precedence: the override beats both variables, and XDG_DATA_HOME
// beats HOME only when it holds an absolute path. A relative or empty value is treated as if it
// were unset.
const FolderCase folderCases[] = {
    {"OverrideWins", "custom/nested/data", "xdg", "home", "custom/nested/data"},
    {"XdgDataHome", "", "xdg", "home", "xdg/monster-game"},
    {"RelativeXdgIsIgnored", "", "@relative", "home", "home/.local/share/monster-game"},
    {"EmptyXdgIsIgnored", "", "@", "home", "home/.local/share/monster-game"},
    {"NoXdgUsesHome", "", "-", "home", "home/.local/share/monster-game"},
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class DataFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderTest, PicksAndCreatesTheFolder) {
    const FolderCase& c = GetParam();
    TempDir dir;
    // "@x" stands for the literal text x, a name not under the temporary folder.
    auto resolve = [&](const char* v) -> std::optional<std::string> {
        std::string s = v;
        if (s == "-") return std::nullopt;
        if (s.starts_with("@")) return s.substr(1);
        // An empty text stays empty; joined to the temporary folder it would become a real path
        // and no longer mean that nothing was given.
        return s.empty() ? s : dir.file(s);
    };
    ScopedEnv xdg("XDG_DATA_HOME", resolve(c.xdg));
    ScopedEnv home("HOME", resolve(c.home));

    // The dereference needs a value, so no case may use "-" as its override.
    std::string folder = AppDataFolder(*resolve(c.overrideFolder));
    EXPECT_EQ(fs::path(folder), fs::path(dir.file(c.expected)));
    EXPECT_TRUE(fs::is_directory(folder));
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFolderTest, testing::ValuesIn(folderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Folders that cannot be used: each is one error naming the folder and where its name came from,
// never an exception. `badPath` is a path that can never be a folder; the rest the system refuses.
struct UnusableCase {
    const char* name;
    // Builds the obstacle under `dir` and returns the folder to ask for, relative to `dir`.
    std::function<std::string(const TempDir& dir)> make;
    // True passes the folder in through XDG_DATA_HOME, false as the override. This also decides
    // which source the error must name.
    bool throughXdg;
    bool badPath;
    // Root passes permission checks, so cases built on permissions prove nothing there and are
    // skipped.
    bool needsNonRoot = false;
};

// 300 characters, more than the 255 bytes that common Linux file systems allow for one name.
const std::string LongName(300, 'n');

const UnusableCase unusableCases[] = {
    {"NameTooLong", [](const TempDir&) { return LongName; }, false, true},
    {"NameTooLongInXdg", [](const TempDir&) { return LongName; }, true, true},
    {"SymlinkLoop",
     [](const TempDir& d) {
         // The link's target is its own name in the same folder, so following it never arrives
         // anywhere.
         fs::create_directory_symlink("loop", d.path() / "loop");
         return std::string("loop/data");
     },
     false, true},
    {"SymlinkLoopInXdg",
     [](const TempDir& d) {
         fs::create_directory_symlink("loop", d.path() / "loop");
         return std::string("loop");
     },
     true, true},
    {"FileInTheWay",
     [](const TempDir& d) {
         // The temporary stream closes at the end of the statement, so the text is on disk before
         // the path is returned.
         std::ofstream(d.file("data")) << "not a folder";
         return std::string("data");
     },
     false, true},
    {"FileAsParent",
     [](const TempDir& d) {
         std::ofstream(d.file("file")) << "not a folder";
         return std::string("file/data");
     },
     false, true},
    {"FileAsParentInXdg",
     [](const TempDir& d) {
         std::ofstream(d.file("file")) << "not a folder";
         return std::string("file");
     },
     true, true},
    {"ParentMayNotBeEntered",
     [](const TempDir& d) {
         fs::create_directory(d.path() / "locked");
         fs::permissions(d.path() / "locked", fs::perms::none);
         return std::string("locked/data");
     },
     false, false, true},
    {"FolderMayNotBeEntered",
     [](const TempDir& d) {
         fs::create_directory(d.path() / "locked");
         // Write permission without execute: the folder exists, but nothing inside it can be
         // reached.
         fs::permissions(d.path() / "locked", fs::perms::owner_write);
         return std::string("locked");
     },
     false, false, true},
};

void PrintTo(const UnusableCase& c, std::ostream* os) {
    *os << c.name;
}

class DataFolderUnusableTest : public testing::TestWithParam<UnusableCase> {};

TEST_P(DataFolderUnusableTest, IsOneErrorNamingTheFolder) {
    const UnusableCase& c = GetParam();
    if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "root may enter any folder";
    TempDir dir;
    // The obstacle is built here, before the environment is changed and the folder is asked for.
    const std::string asked = dir.file(c.make(dir));
    ScopedEnv xdg("XDG_DATA_HOME", c.throughXdg ? std::optional<std::string>(asked) : std::nullopt);
    // Points at a folder that does not exist yet; if it is there afterwards, the lookup fell back
    // to it.
    ScopedEnv home("HOME", dir.file("home"));

    DataFolder folder;
    ASSERT_NO_THROW(folder = FindDataFolder(c.throughXdg ? "" : asked));
    // Let the temporary folder be removed again.
    std::error_code ec;
    // Errors go into ec and are ignored, since cases without a locked folder have nothing to
    // change here.
    fs::permissions(dir.path() / "locked", fs::perms::owner_all, ec);

    EXPECT_FALSE(folder.ok());
    EXPECT_EQ(folder.path, "");
    // Through XDG_DATA_HOME the folder actually wanted is one level deeper, so the error names
    // that path and not the bare value of the variable.
    const std::string named = c.throughXdg ? (fs::path(asked) / "monster-game").string() : asked;
    EXPECT_NE(folder.error.find(named), std::string::npos) << folder.error;
    EXPECT_NE(folder.error.find(c.throughXdg ? "XDG_DATA_HOME" : "--data-dir"), std::string::npos)
        << folder.error;
    // The message has to stay on one line.
    EXPECT_EQ(folder.error.find('\n'), std::string::npos) << folder.error;
    EXPECT_EQ(folder.badPath, c.badPath) << folder.error;
    EXPECT_FALSE(fs::exists(dir.path() / "home")) << "no fallback to another folder";
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFolderUnusableTest, testing::ValuesIn(unusableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolderErrorTest, FileInTheWayIsReportedByName) {
    TempDir dir;
    const std::string blocker = dir.file("data");
    std::ofstream(blocker) << "not a folder";
    LogCapture log;
    // AppDataFolder returns an empty path and writes the error to the log, whereas FindDataFolder
    // hands the error back to its caller.
    EXPECT_EQ(AppDataFolder(blocker), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, blocker));
    EXPECT_TRUE(fs::is_regular_file(blocker));
}

}  // namespace
