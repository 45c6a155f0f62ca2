// The autoplay bot plays the shipped levels in the game's own flow from a fresh save,
// and the coins it saw arrive, less what it paid for upgrades in the lobby, are exactly the
// coins the save gained.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app/App.h"
#include "content/GameConfig.h"
#include "offers/TryMonsterOffer.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

namespace {

TEST(AutoplayTest, WinsTheFirstFiveLevelsFromAFreshSaveAndSavesTheCoinsItCounted) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.autoplay = 5;
    o.seed = 3;
    o.seedGiven = true;
    o.dataDir = dir.path().string();
    testing::internal::CaptureStdout();
    int code = RunApp(o);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        out, m,
        std::regex(
            R"(autoplay: (\d+) of 5 levels won in (\d+) attempts; coins counted (-?\d+) \(debrief \d+\), spent (\d+) on (\d+) upgrades)")))
        << out;
    EXPECT_EQ(std::stoi(m[1]), 5) << out;
    const int counted = std::stoi(m[3]);
    const int spent = std::stoi(m[4]);
    const int upgrades = std::stoi(m[5]);
    EXPECT_GE(upgrades, 1) << "150 coins at the start buy the first speed level in the lobby\n" << out;
    EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << out;
    for (int level = 1; level <= 5; ++level)
        EXPECT_NE(out.find("Level_" + std::to_string(level) + " "), std::string::npos)
            << "Level_" << level << " played";

    Settings saved;
    ASSERT_TRUE(saved.Open(dir.file("settings.db")));
    EXPECT_EQ(saved.GetInt("Coins"), 150 + counted - spent);
    EXPECT_EQ(saved.GetInt("Player_DamageAlien") + saved.GetInt("Player_HealthAlien") +
                  saved.GetInt("Player_SpeedAlien"),
              upgrades);
    EXPECT_EQ(saved.GetInt("countCloseLevels"), 5);
    EXPECT_EQ(saved.GetInt("monsterLevelAlien"), 5);
}

// The lobby's own stops do not hold the bot: the skin shop that opens by itself after the
// third level is closed, and after the fifth, when the lobby shows the closed monster the boss
// win offered, the bot steps on to the next open one (the Dragon, open from the start) and
// plays with it.
TEST(AutoplayTest, ClosesTheShopThatOpenedByItselfAndStepsOnFromAClosedMonster) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.autoplay = 6;
    o.seed = 1;
    o.seedGiven = true;
    o.dataDir = dir.path().string();
    testing::internal::CaptureStdout();
    int code = RunApp(o);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("autoplay: 6 of 6 levels won"), std::string::npos) << out;
    Settings saved;
    ASSERT_TRUE(saved.Open(dir.file("settings.db")));
    EXPECT_EQ(saved.GetInt("countCloseLevels"), 6);
    EXPECT_EQ(saved.GetInt("monsterLevelAlien"), 5);
    EXPECT_EQ(saved.GetInt("monsterLevelDragon"), 1) << "the sixth level was played with the Dragon";
    EXPECT_EQ(saved.GetInt("numMark"), 6);
    EXPECT_EQ(saved.GetInt("Player_OpenMonsterPupkin"), 0) << "the closed monster was only passed";
    EXPECT_GE(saved.GetInt(TryMonsterOffer::OfferIndexKey), 5)
        << "an offer was shown before every level after the first";
}

// Asked to take the win panel's video offers, the bot leaves each won level through one
// (a fresh save offers the Alien's skins): every offer it takes opens a skin and pays the
// plain 100, and the coins it reports are the coins saved.
TEST(AutoplayTest, TakingTheDebriefsVideoOffersPaysAndSavesWhatItCounted) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.autoplay = 3;
    o.autoplayClaim = true;
    o.seed = 3;
    o.seedGiven = true;
    o.dataDir = dir.path().string();
    testing::internal::CaptureStdout();
    int code = RunApp(o);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        out, m,
        std::regex(
            R"(autoplay: 3 of 3 levels won in (\d+) attempts; coins counted (-?\d+) \(debrief (\d+)\), spent (\d+) on)")))
        << out;
    const int counted = std::stoi(m[2]);
    const int spent = std::stoi(m[4]);
    EXPECT_EQ(std::stoi(m[3]), 300) << "each won level's debrief paid its 100";

    Settings saved;
    ASSERT_TRUE(saved.Open(dir.file("settings.db")));
    EXPECT_EQ(saved.GetInt("Coins"), 150 + counted - spent);
    int opened = 0;
    for (int skin = 1; skin <= 4; ++skin)
        opened += saved.GetInt("Player_OpenSkinAlien_" + std::to_string(skin));
    std::ifstream log(dir.file("monster-game.log"));
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    size_t asked = 0;
    for (size_t at = text.find("ShowRewardedVideo placement: UnlockSkinDebrief"); at != std::string::npos;
         at = text.find("ShowRewardedVideo placement: UnlockSkinDebrief", at + 1))
        ++asked;
    EXPECT_GE(asked, 3u) << "an offer asked for on every win";
    EXPECT_GE(opened, 1) << "a completed offer opens its skin";
    EXPECT_EQ(saved.GetInt("countCloseLevels"), 3);
}

// A level file the game refuses sends it to the lobby; the bot's report says so, and why,
// instead of leaving the level out.
TEST(AutoplayTest, ARefusedLevelHasItsLineInTheReport) {
    TempDir data, assets;
    const std::string shipped = content::AssetsFolder();
    std::filesystem::copy(shipped, assets.path(), std::filesystem::copy_options::recursive);
    {
        std::ofstream broken(assets.path() / "levels" / "Level_1.txt");
        broken << "name: Level_1\ngrid:\n#####\n#P*e#\n#?..#\n#####\n";
    }
    AppOptions o;
    o.headless = true;
    o.autoplay = 2;
    o.seed = 3;
    o.seedGiven = true;
    o.dataDir = data.path().string();
    setenv("MG_ASSETS", assets.path().c_str(), 1);
    testing::internal::CaptureStdout();
    RunApp(o);
    std::string out = testing::internal::GetCapturedStdout();
    setenv("MG_ASSETS", shipped.c_str(), 1);
    EXPECT_TRUE(std::regex_search(
        out, std::regex(R"(level 1 Level_1 +refused: .*Level_1\.txt:5:2: unknown cell '\?')")))
        << out;
    EXPECT_NE(out.find("autoplay: 0 of 2 levels won in 1 attempts"), std::string::npos) << out;
}

}  // namespace
