// What a run does before its first frame when its data folder cannot be used: one line on standard
// error naming the folder, an exit code, and nothing written anywhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "app/App.h"
#include "platform/storage/FolderLock.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// XDG_DATA_HOME for one test, put back after.
class ScopedXdg {
public:
    // The old value is copied before the variable changes, because setenv and unsetenv may
    // invalidate the pointer getenv returned. With nullopt the variable is removed for the scope's
    // lifetime.
    explicit ScopedXdg(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
        if (value)
            setenv("XDG_DATA_HOME", value->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // An empty `old_` means the variable was not set at all, so it is removed again rather than
    // left as an empty string.
    ~ScopedXdg() {
        if (old_)
            setenv("XDG_DATA_HOME", old_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // A copy would put the old value back when it was destroyed, while the first object's scope
    // still runs.
    ScopedXdg(const ScopedXdg&) = delete;
    ScopedXdg& operator=(const ScopedXdg&) = delete;

private:
    std::optional<std::string> old_;
};

struct FolderCase {
    const char* name;
    // Builds the obstacle under `dir`; returns the folder asked for (or XDG_DATA_HOME), relative to it.
    std::function<std::string(const TempDir& dir)> make;
    // True passes the folder through XDG_DATA_HOME and leaves dataDir unset; false passes it as
    // dataDir with the variable removed.
    bool throughXdg;
    int exitCode;
    bool needsNonRoot = false;
};

// The 300-character name exceeds the 255-byte limit that common Linux file systems put on one path
// component.
const FolderCase folderCases[] = {
    {"NameTooLong", [](const TempDir&) { return std::string(300, 'n'); }, false, 2},
    {"SymlinkLoopInXdg",
     [](const TempDir& d) {
         // The link's relative target is its own name, so resolving it leads back to itself until
         // the system gives up.
         fs::create_directory_symlink("loop", d.path() / "loop");
         return std::string("loop");
     },
     true, 2},
    {"FileInTheWay",
     [](const TempDir& d) {
         std::ofstream(d.file("data")) << "not a folder";
         return std::string("data");
     },
     false, 2},
    {"ParentMayNotBeEntered",
     [](const TempDir& d) {
         // Without search permission on `locked`, `data` beneath it can be neither looked up nor
         // created.
         fs::create_directory(d.path() / "locked");
         fs::permissions(d.path() / "locked", fs::perms::none);
         return std::string("locked/data");
     },
     false, 1, true},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class UnusableDataFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(UnusableDataFolderTest, ExitsWithOneLineNamingTheFolder) {
    const FolderCase& c = GetParam();
    if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "root may enter any folder";
    TempDir dir;
    // `make` has to run before RunApp, since it puts the obstacle in place as well as returning
    // the path.
    const std::string asked = dir.file(c.make(dir));
    ScopedXdg xdg(c.throughXdg ? std::optional<std::string>(asked) : std::nullopt);
    AppOptions o;
    o.headless = true;
    o.frames = 5;
    if (!c.throughXdg) o.dataDir = asked;

    testing::internal::CaptureStderr();
    const int code = RunApp(o);
    const std::string err = testing::internal::GetCapturedStderr();
    std::error_code ec;
    // Gives back access so that the walk below and the removal of the temporary folder can enter
    // it. Rows without a `locked` folder only set `ec`, which is ignored.
    fs::permissions(dir.path() / "locked", fs::perms::owner_all, ec);

    EXPECT_EQ(code, c.exitCode) << err;
    EXPECT_NE(err.find(asked), std::string::npos) << err;
    // The first newline must be the last character. Empty output would pass this too, as npos
    // equals the wrapped size() - 1, so the folder check above is what demands some text.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path(), ec))
        EXPECT_NE(entry.path().filename(), "settings.db") << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableDataFolderTest, testing::ValuesIn(folderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A second run on a data folder in use stops before it touches anything there, naming the first.
TEST(SecondRunTest, ExitsOneNamingTheRunThatHoldsTheFolder) {
    TempDir dir;
    const std::string log = dir.file("monster-game.log");
    // A marker line: if the second run truncated or rewrote the log, the comparison with its first
    // line below would fail.
    std::ofstream(log) << "the first run's log\n";
    FolderLock first;
    std::string message;
    ASSERT_EQ(first.Acquire(dir.path().string(), message), FolderLock::Result::Held) << message;

    AppOptions o;
    o.headless = true;
    o.frames = 5;
    o.dataDir = dir.path().string();
    testing::internal::CaptureStderr();
    const int code = RunApp(o);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(code, 1) << err;
    // The lock is held by this very process, so the holder named in the message is getpid().
    EXPECT_NE(err.find("process " + std::to_string(getpid())), std::string::npos) << err;
    EXPECT_NE(err.find(dir.path().string()), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_FALSE(fs::exists(dir.path() / "settings.db"));
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "the first run's log");

    // Once the first has gone, the folder is free.
    first.Release();
    // Captured only to keep the run's messages out of the test output; the text is dropped and
    // just the exit code counts.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunApp(o), 0);
    testing::internal::GetCapturedStderr();
}

}  // namespace
