// SIGTERM and SIGINT end every kind of run at its next frame with exit code 128 + the signal: the
// save is whole, the data folder free, and a screenshot run draws nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "SaveSnapshot.h"
#include "platform/render/ScreenshotDisplay.h"
#include "platform/storage/FolderLock.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One way to start the game. The argument list holds only what sets this kind apart; the test adds
// the data folder and the seed to each.
struct RunKind {
    const char* name;
    std::vector<std::string> args;  // "@shot" stands for the screenshot's path
    bool needsDisplay = false;
};

// A run of a million seconds outlasts the waits below, so the signal has to be what ends it. The
// test reads args[1] of each row, so a new row needs at least two arguments.
const RunKind runKinds[] = {
    {"Headless", {"--headless", "--seconds", "1e6"}},
    {"Autoplay", {"--headless", "--autoplay", "1000"}},
    {"Screenshot", {"--screenshot", "@shot", "--seconds", "1e6", "--size", "90x160"}, true},
    {"Window", {"--seconds", "1e6", "--size", "90x160"}, true},
};

// GoogleTest finds this by argument lookup and prints the kind's name in failure messages instead
// of the bytes of the struct.
void PrintTo(const RunKind& k, std::ostream* os) {
    *os << k.name;
}

class StopSignalTest : public testing::TestWithParam<std::tuple<RunKind, int>> {};

TEST_P(StopSignalTest, EndsTheRunWithTheSignalsExitCode) {
    const auto& [kind, signal] = GetParam();
    std::string why;
    if (kind.needsDisplay && !ScreenshotDisplay::Shared(why)) GTEST_SKIP() << why;
    TempDir dir;
    const std::string data = dir.file("data"), shot = dir.file("shot.png");
    std::vector<std::string> args;
    // The screenshot's path lies in a temporary folder made for this one test, so the table can
    // only hold a marker that is replaced here.
    for (const std::string& a : kind.args) args.push_back(a == "@shot" ? shot : a);
    args.insert(args.end(), {"--data-dir", data, "--seed", "3"});

    GameProcess game;
    ASSERT_TRUE(game.Start(args, why)) << why;
    // The signal must reach a game that is already playing: the checks on the save below count on
    // what the start of the run has written.
    ASSERT_TRUE(game.WaitForError("Loaded scene \"Level_1\"", 60s)) << game.err();
    game.Signal(signal);
    int status = 0;
    ASSERT_TRUE(game.Wait(30s, status)) << "still running 30 s after the signal:\n" << game.err();

    // A process killed by the signal's default action fails here, since it never exits by itself.
    // The game has to catch the signal and return 128 + 15 = 143 for SIGTERM or 128 + 2 = 130 for
    // SIGINT.
    ASSERT_TRUE(WIFEXITED(status)) << DescribeStatus(status) << "\n" << game.err();
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    // sigabbrev_np leaves out the prefix ("TERM" for SIGTERM), so it is put back here.
    EXPECT_NE(game.err().find(std::string("on SIG") + sigabbrev_np(signal)), std::string::npos) << game.err();
    if (kind.args[1] == "--autoplay") {
        EXPECT_NE(game.out().find("autoplay:"), std::string::npos) << game.out();
    }
    EXPECT_FALSE(fs::exists(shot));

    const SaveSnapshot save = ReadSave(data, dir.file("copy"));
    EXPECT_EQ(save.integrity, "ok");
    EXPECT_EQ(save.coins, 150) << "a fresh game's coins, saved before the signal";
    FolderLock lock;
    EXPECT_EQ(lock.Acquire(data, why), FolderLock::Result::Held) << why;
}

INSTANTIATE_TEST_SUITE_P(Runs, StopSignalTest,
                         testing::Combine(testing::ValuesIn(runKinds), testing::Values(SIGTERM, SIGINT)),
                         [](const auto& info) {
                             // Four kinds and two signals make eight tests, with names such as
                             // Headless_SIGTERM.
                             return std::string(std::get<0>(info.param).name) + "_SIG" +
                                    sigabbrev_np(std::get<1>(info.param));
                         });

// Two runs on one data folder: the second stops at once naming the first; once the first is killed,
// the folder is free again.
TEST(TwoRunsTest, SecondRunOnAFolderInUseExitsOneNamingTheFirst) {
    TempDir dir;
    const std::string data = dir.file("data");
    std::string why;
    GameProcess first;
    ASSERT_TRUE(first.Start({"--headless", "--seconds", "1e6", "--data-dir", data}, why)) << why;
    // The first run must be well under way before the second starts, or the second could take the
    // folder itself.
    ASSERT_TRUE(first.WaitForError("Loaded scene \"Level_1\"", 60s)) << first.err();

    GameProcess second;
    // Five frames would end by themselves, so exit code 1 can only come from a refused start.
    ASSERT_TRUE(second.Start({"--headless", "--frames", "5", "--data-dir", data}, why)) << why;
    int status = 0;
    ASSERT_TRUE(second.Wait(60s, status)) << second.err();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status) << "\n"
                                                               << second.err();
    EXPECT_NE(second.err().find("process " + std::to_string(first.pid())), std::string::npos) << second.err();

    // SIGKILL cannot be caught, so the first run gets no chance to clean up, and the third run
    // shows that nothing it left behind blocks the folder.
    first.Signal(SIGKILL);
    ASSERT_TRUE(first.Wait(30s, status));
    GameProcess third;
    ASSERT_TRUE(third.Start({"--headless", "--frames", "5", "--data-dir", data}, why)) << why;
    ASSERT_TRUE(third.Wait(60s, status)) << third.err();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n"
                                                               << third.err();
}

}  // namespace
