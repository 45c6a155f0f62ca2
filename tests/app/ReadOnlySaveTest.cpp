// A good save that cannot be written: the game plays on it read-only, says so once, and neither moves
// it aside nor claims coins it did not save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "platform/core/Log.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

TEST(ReadOnlySaveTest, AutoplayOnASaveThatCannotBeWrittenKeepsItAndSaysSo) {
    TempDir dir;
    const std::string file = dir.file(Settings::DefaultFileName);
    {
        Settings s;
        ASSERT_TRUE(s.Open(file));
        s.SetInt("Coins", 999);
        s.SetInt("countCloseLevels", 2);
    }
    // SQLite cannot open its write-ahead log where a folder has its name.
    fs::create_directory(file + "-wal");

    AppOptions o;
    o.headless = true;
    o.autoplay = 1;
    o.seed = 3;
    o.seedGiven = true;
    o.dataDir = dir.path().string();
    LogCapture log;
    testing::internal::CaptureStdout();
    const int code = RunApp(o);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;

    // Said once, at the start, naming the file; no error at each write.
    int storeErrors = 0;
    for (const LogLine& l : log.lines())
        if (l.level == LogLevel::Error && l.text.find("ettings") != std::string::npos) ++storeErrors;
    EXPECT_EQ(storeErrors, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file + " cannot be written"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "read-only"));

    EXPECT_EQ(out.find("saved \"Coins\""), std::string::npos) << out;
    EXPECT_NE(out.find("NOT SAVED"), std::string::npos) << out;
    EXPECT_NE(out.find("the save holds 999"), std::string::npos) << out;

    fs::remove(file + "-wal");
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    Settings saved;
    ASSERT_TRUE(saved.Open(file));
    EXPECT_EQ(saved.GetInt("Coins"), 999);
    EXPECT_EQ(saved.GetInt("countCloseLevels"), 2);
}

}  // namespace
