// The data folder: override, XDG_DATA_HOME, then the home folder; created when missing.
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test and puts the old value back after.
class ScopedEnv {
public:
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
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Paths are relative to a fresh temporary folder; "-" leaves the variable unset.
struct FolderCase {
    const char* name;
    const char* overrideFolder;
    const char* xdg;
    const char* home;
    const char* expected;
};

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
        return s.empty() ? s : dir.file(s);
    };
    ScopedEnv xdg("XDG_DATA_HOME", resolve(c.xdg));
    ScopedEnv home("HOME", resolve(c.home));

    std::string folder = AppDataFolder(*resolve(c.overrideFolder));
    EXPECT_EQ(fs::path(folder), fs::path(dir.file(c.expected)));
    EXPECT_TRUE(fs::is_directory(folder));
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFolderTest, testing::ValuesIn(folderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolderErrorTest, FileInTheWayIsReportedByName) {
    TempDir dir;
    const std::string blocker = dir.file("data");
    std::ofstream(blocker) << "not a folder";
    LogCapture log;
    EXPECT_EQ(AppDataFolder(blocker), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, blocker));
    EXPECT_TRUE(fs::is_regular_file(blocker));
}

}  // namespace
