// Every shipped level can be won: the autoplay bot plays the whole sequence from a fresh
// save, in the game's own flow, on several seeds, and wins each level within ten attempts.
// The boss levels come on the fifth, tenth and fifteenth level reached, as a player meets them.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "app/App.h"
#include "content/GameConfig.h"
#include "support/TestSupport.h"

namespace {

constexpr int kMaxAttempts = 10;

class CampaignTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(CampaignTest, TheBotWinsEveryShippedLevelWithinTenAttempts) {
    content::GameConfig config;
    std::string error;
    ASSERT_TRUE(content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) << error;
    const int levels = static_cast<int>(config.nameScens.size());

    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.autoplay = levels;
    o.seed = GetParam();
    o.seedGiven = true;
    o.dataDir = dir.path().string();
    testing::internal::CaptureStdout();
    const int code = RunApp(o);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;

    // One line per attempt, in the order played: "level 7 Level_5    won   12.3 s ...".
    std::map<std::string, int> attempts;
    std::vector<std::string> wonInOrder;
    const std::regex line(R"(^level +\d+ +(\S+) +(\S+))");
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (!std::regex_search(l, m, line)) continue;
        ++attempts[m[1]];
        if (m[2] == "won") wonInOrder.push_back(m[1]);
    }
    ASSERT_EQ(wonInOrder, config.nameScens) << "every level won, in the sequence's order\n" << out;
    for (const auto& [scene, n] : attempts) EXPECT_LE(n, kMaxAttempts) << scene << "\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CampaignTest, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
