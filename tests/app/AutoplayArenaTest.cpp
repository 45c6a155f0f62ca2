// The autoplay bot and the PvP arena, through the game's own flow and a remote
// configuration file: with the arena on offer it is the third level, which the bot fights
// and leaves by its end screen's lobby button; a free fight the timer mode has opened is
// taken from the lobby's arena button and used up on the way back.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

namespace {

struct Outcome {
    int code = 0;
    std::string out;
};

Outcome Play(const TempDir& dir, const std::string& mode, int levels, uint32_t seed) {
    {
        std::ofstream remote(dir.file("remote.json"));
        remote << "{\"pvp_arena\": \"" << mode << "\"}";
    }
    AppOptions o;
    o.headless = true;
    o.autoplay = levels;
    o.seed = seed;
    o.seedGiven = true;
    o.dataDir = dir.path().string();
    o.remoteConfig = dir.file("remote.json");
    testing::internal::CaptureStdout();
    Outcome run;
    run.code = RunApp(o);
    run.out = testing::internal::GetCapturedStdout();
    return run;
}

// The scenes of the report's lines, in the order played, with their outcomes.
std::vector<std::pair<std::string, std::string>> Lines(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> lines;
    const std::regex line(R"(^level +\d+ +(\S+) +(\S+))");
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_search(l, m, line)) lines.emplace_back(m[1], m[2]);
    }
    return lines;
}

std::vector<std::string> Won(const std::string& out) {
    std::vector<std::string> won;
    for (const auto& [scene, outcome] : Lines(out))
        if (outcome == "won") won.push_back(scene);
    return won;
}

struct ModeCase {
    const char* mode;
    uint32_t seed;
    const char* third;
};

class AutoplayArenaTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(AutoplayArenaTest, TheThirdLevelIsTheArenaWhenTheRemoteModeOffersIt) {
    const ModeCase& c = GetParam();
    TempDir dir;
    const Outcome run = Play(dir, c.mode, 3, c.seed);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(Won(run.out), (std::vector<std::string>{"Level_1", "Level_2", c.third})) << run.out;
    EXPECT_EQ(run.out.find("MISMATCH"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("autoplay: 3 of 3 levels won"), std::string::npos) << run.out;
    Settings saved;
    ASSERT_TRUE(saved.Open(dir.file("settings.db")));
    EXPECT_EQ(saved.GetInt("countCloseLevels"), 3) << "the arena won as the third level counts";
    if (std::string(c.third) == "ArenaPvP_mini") {
        // The win screen pays 500 on the way out, and every arena line is the arena's.
        const std::regex arenaWin(R"(ArenaPvP_mini +won .*\(debrief +(\d+)\))");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run.out, m, arenaWin)) << run.out;
        EXPECT_GE(std::stoi(m[1]), 500) << run.out;
        for (const auto& [scene, outcome] : Lines(run.out)) {
            if (scene == "Level_1" || scene == "Level_2") continue;
            EXPECT_EQ(scene, "ArenaPvP_mini") << run.out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AutoplayArenaTest,
                         ::testing::Values(ModeCase{"timer", 1, "ArenaPvP_mini"},
                                           ModeCase{"timer", 2, "ArenaPvP_mini"},
                                           ModeCase{"reward", 3, "ArenaPvP_mini"},
                                           ModeCase{"none", 1, "Level_3"}, ModeCase{"Timer", 1, "Level_3"}));

TEST(AutoplayArenaFreeEntryTest, TheBotTakesTheFreeFightFromTheLobbyAndUsesItUp) {
    TempDir dir;
    {
        // A player with four levels won whose countdown ran out in an earlier run.
        Settings earlier;
        ASSERT_TRUE(earlier.Open(dir.file("settings.db")));
        earlier.SetInt("countCloseLevels", 4);
        earlier.SetInt("PvpModeAvailable", 1);
    }
    const Outcome run = Play(dir, "timer", 1, 1);
    ASSERT_EQ(run.code, 0) << run.out;
    const auto lines = Lines(run.out);
    ASSERT_FALSE(lines.empty()) << run.out;
    EXPECT_EQ(lines.front().first, "ArenaPvP_mini") << "the free fight first\n" << run.out;
    EXPECT_EQ(run.out.find("MISMATCH"), std::string::npos) << run.out;
    Settings saved;
    ASSERT_TRUE(saved.Open(dir.file("settings.db")));
    EXPECT_EQ(saved.GetInt("PvpModeAvailable", -1), 0) << "used up on the way back to the lobby";
    EXPECT_GT(saved.GetFloat("PvPArenaTime", 0.f), 0.f) << "the next countdown runs, and is kept";
    // An arena entered from the offer makes no level progress: only a level won counts.
    int levelsWon = 0;
    for (const auto& [scene, outcome] : lines) levelsWon += scene != "ArenaPvP_mini" && outcome == "won";
    EXPECT_EQ(saved.GetInt("countCloseLevels"), 4 + levelsWon) << run.out;
}

}  // namespace
