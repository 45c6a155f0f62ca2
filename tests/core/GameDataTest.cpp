// The game controller: start-up, the old-save correction, scene choice, level
// progress, skin and monster writes.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "support/GameFixture.h"

namespace {

using GameDataTest = GameFixture;

// Nothing is stored beforehand, so the values checked here come from the defaults and from the
// old-save correction, which runs on an empty save too and leaves its flag set.
TEST_F(GameDataTest, FreshInstallationStartsWithDefaultsAndSavesThem) {
    GameData* gd = MakeGameData();
    EXPECT_EQ(GameData::ins, gd);
    EXPECT_EQ(gd->coins, 150);
    EXPECT_EQ(gd->countCloseLevels, 0);
    EXPECT_EQ(gd->selectUnit, 0);
    EXPECT_TRUE(gd->IsOpenMonster(0));
    EXPECT_EQ(settings.GetInt("Player_OpenMonsterAlien"), 1);
    EXPECT_EQ(settings.GetInt("CorrectOldSave"), 1);
    for (int m = 0; m < static_cast<int>(gd->playerUnits.size()); ++m) {
        EXPECT_TRUE(gd->IsOpenSkin(m, 0));
        EXPECT_EQ(gd->playerUnits[m].numSkin, 0);
    }
    // The correction wrote 0 under the first four's upgrade keys, so the Unique
    // default of 4 shows only from the fifth monster on.
    for (const char* name : {"Alien", "Spider", "Pupkin", "Wailor"}) {
        EXPECT_TRUE(settings.HasKey(std::string("Player_Damage") + name));
        // A missing key would come back as the fallback -7, so reading 0 proves that the key was
        // really written and is not just showing a default.
        EXPECT_EQ(settings.GetInt(std::string("Player_Health") + name, -7), 0);
    }
    int dragon = 6;
    // The checks below hold only for a monster marked Unique, so the test stops here if the
    // monster at index 6 is no longer one.
    ASSERT_TRUE(gd->playerUnits[dragon].Unique);
    EXPECT_EQ(gd->playerUnits[dragon].damage_level, 4);
    EXPECT_TRUE(gd->IsOpenMonster(dragon)) << "unique monsters are open";
    EXPECT_FALSE(gd->IsOpenMonster(1));
}

// Old keys end in the monster's number and the corrected ones in its name, so the 3 under Player_1
// moves to Player_Spider. The flag CorrectOldSave is absent at first, which is what lets the
// correction run.
TEST_F(GameDataTest, OldSaveIsCorrectedOnceByMonsterNumber) {
    // The stored numbers differ from field to field (3, 4, 5, 7), so a value copied into the wrong
    // field would show.
    settings.SetInt("Player_1", 3);
    settings.SetInt("Player_closeLevel1", 4);
    settings.SetInt("Player_OpenMonster1", 1);
    settings.SetInt("Player_OpenSkin1_2", 1);
    settings.SetInt("Player_Damage0", 5);
    settings.SetInt("Player_LockSpeed2", 7);
    // Selects monster 1, whose saved scene 3 then becomes the controller's numLevel.
    settings.SetInt("numMark", 1);
    {
        GameData* gd = MakeGameData();
        EXPECT_EQ(gd->playerLevels[1].numScene, 3);
        EXPECT_EQ(gd->playerLevels[1].closeLevel, 4);
        EXPECT_TRUE(gd->IsOpenMonster(1));
        EXPECT_TRUE(gd->IsOpenSkin(1, 2)) << "skin 2 of Spider";
        EXPECT_EQ(gd->playerUnits[0].damage_level, 5);
        EXPECT_EQ(gd->playerUnits[2].levelLock_speed, 7);
        EXPECT_EQ(gd->playerUnits[3].levelLock_speed, -1) << "absent old key copies its default";
        EXPECT_EQ(gd->numLevel, 3);
        // The first controller has to be gone before a second one starts on the same settings. The
        // zero-length tick lets the engine process the removal without advancing game time.
        Destroy(&gd->gameObject());
        engine->Tick(0.f);
    }
    // A second start leaves the corrected keys alone even when old keys change.
    settings.SetInt("Player_1", 9);
    // The first start left CorrectOldSave set, so the 9 just stored under the old key is not
    // copied. If the correction ran again, Spider's scene would read 9 instead of 3.
    GameData* again = MakeGameData();
    EXPECT_EQ(again->playerLevels[1].numScene, 3);
    EXPECT_EQ(settings.GetInt("Player_1"), 9) << "old keys are never deleted";
}

TEST_F(GameDataTest, LevelChoiceCyclesPastTheFirstLevel) {
    GameData* gd = MakeGameData();
    // Five level scenes, as the positions below count them, whatever the shipped sequence holds.
    gd->nameScens = {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5"};
    // The table matches completed % 5, except that after the first pass a remainder of 0 becomes
    // 1. So 4 gives 4, 5 gives 1, 6 gives 1 again, 7 gives 2 and 10 gives 1: position 0 is played
    // once, and position 1 comes twice in a row at the first wrap.
    const int expected[] = {0, 1, 2, 3, 4, 1, 1, 2, 3, 4, 1};
    for (int completed = 0; completed < 11; ++completed)
        EXPECT_EQ(gd->LevelIndexFor(completed), expected[completed]) << completed << " completed";
}

TEST_F(GameDataTest, FirstLaunchLoadsTheFirstLevelLaterOnesTheLobby) {
    RegisterEmptyScenes();
    MakeGameData();
    engine->StepFrames(2);
    // Stops before front() is called on an empty list, which would be undefined behaviour.
    ASSERT_FALSE(loadedScenes.empty());
    EXPECT_EQ(loadedScenes.front(), config.nameScens[0]);
    EXPECT_NE(GameData::ins, nullptr) << "the controller survives the load";

    // The old engine is destroyed first on purpose. Assigning the result of make_unique directly
    // would construct the new engine while the old one was still alive.
    engine.reset();
    // Without this, front() would still be the level loaded by the first launch.
    loadedScenes.clear();
    engine = std::make_unique<Engine>();
    RegisterEmptyScenes();  // a new engine knows no scenes of the old one
    // Must be stored before MakeGameData, because the controller reads its progress at start-up. A
    // count above zero is what makes this launch a later one.
    settings.SetInt("countCloseLevels", 4);
    MakeGameData();
    engine->StepFrames(2);
    ASSERT_FALSE(loadedScenes.empty());
    EXPECT_EQ(loadedScenes.front(), "MainMenu");
}

// NextLevel updates the position, the selected monster's records and the total count, saves them
// and asks for the lobby. The test checks the fields and the saved keys separately, because either
// could be missed alone.
TEST_F(GameDataTest, NextLevelCountsProgressAndWrapsThePosition) {
    RegisterEmptyScenes();
    GameData* gd = MakeGameData();
    // Five level scenes, as the positions below count them, whatever the shipped sequence holds.
    gd->nameScens = {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5"};
    // NextLevel looks at the active scene, and an ordinary level has to be active for this finish
    // to count. The arena follows a different rule.
    engine->LoadSceneNow("Level_4");
    gd->numLevel = 4;  // the last position of five
    gd->countCloseLevels = 6;
    gd->NextLevel();
    // Position 4 + 1 = 5 is past the end of a five-scene list, so numLevel restarts at 1 and not
    // at 0. closeLevel keeps the unwrapped 5.
    EXPECT_EQ(gd->numLevel, 1);
    EXPECT_EQ(gd->playerLevels[0].closeLevel, 5);
    EXPECT_EQ(gd->countCloseLevels, 7);
    EXPECT_EQ(gd->playerUnits[0].monsterLevel, 1);
    EXPECT_EQ(settings.GetInt("countCloseLevels"), 7);
    EXPECT_EQ(settings.GetInt("Player_Alien"), 1);
    EXPECT_EQ(settings.GetInt("Player_closeLevelAlien"), 5);
    EXPECT_EQ(settings.GetInt("monsterLevelAlien"), 1);
    // The scene change is checked after a tick, since NextLevel asks for the lobby and the engine
    // carries out the load.
    engine->Tick(1 / 60.f);
    EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
    // Once closeLevel reached the list's length it no longer changes.
    gd->NextLevel();
    // The position moves on from 1 to 2, but closeLevel stays at 5 and does not fall back to the
    // lower position.
    EXPECT_EQ(gd->numLevel, 2);
    EXPECT_EQ(gd->playerLevels[0].closeLevel, 5);
}

// A finished arena raises countCloseLevels only when two levels were completed before it. With 3
// completed it stays 3; with 2 it becomes 3.
TEST_F(GameDataTest, ArenaCountsOnlyAsTheThirdLevel) {
    RegisterEmptyScenes();
    GameData* gd = MakeGameData();
    engine->LoadSceneNow("ArenaPvP_mini");
    gd->countCloseLevels = 3;
    gd->selectUnit = 6;  // moved by FindUnlockMonster before the arena
    gd->NextLevel();
    EXPECT_EQ(gd->countCloseLevels, 3);
    EXPECT_EQ(gd->playerUnits[6].monsterLevel, 0);
    // NextLevel writes the current selection to numMark even when the arena does not count, so a
    // choice that FindUnlockMonster made in memory becomes permanent here.
    EXPECT_EQ(settings.GetInt("numMark"), 6);
    engine->Tick(1 / 60.f);
    EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");

    // The first NextLevel left for the lobby, so the arena has to be active again before the
    // counting case can be tried.
    engine->LoadSceneNow("ArenaPvP_mini");
    gd->countCloseLevels = 2;
    gd->NextLevel();
    EXPECT_EQ(gd->countCloseLevels, 3);
}

TEST_F(GameDataTest, OpeningASkinAlsoWearsIt) {
    GameData* gd = MakeGameData();
    // With one argument the skin belongs to the selected monster, here Alien at index 0. The form
    // with two arguments takes the monster first and the skin second.
    gd->SkinSaveOpen(3);
    EXPECT_TRUE(gd->IsOpenSkin(3));
    EXPECT_TRUE(gd->IsSelectSkin(3));
    EXPECT_EQ(settings.GetInt("Player_OpenSkinAlien_3"), 1);
    EXPECT_EQ(settings.GetInt("Player_NumSkinAlien"), 3);
    gd->SkinSaveOpen(1, 2);
    EXPECT_EQ(gd->playerUnits[1].numSkin, 2);
    EXPECT_EQ(settings.GetInt("Player_OpenSkinSpider_2"), 1);
}

TEST_F(GameDataTest, FindUnlockMonsterPicksTheHighestOpenAboveTheSelectionElseZero) {
    GameData* gd = MakeGameData();
    struct Case {
        std::vector<int> open;
        int selected;
        int expected;
    };
    // Only an open monster with an index above the selection is taken. With 0, 2 and 5 open and 3
    // selected the answer is 5. With 0 and 1 open nothing lies above 3, so it is 0. An open
    // monster 4 that is itself selected does not count as above, so that case gives 0 too.
    const Case cases[] = {{{0, 2, 5}, 3, 5}, {{0, 1}, 3, 0}, {{0}, 0, 0}, {{0, 4}, 4, 0}};
    for (const Case& c : cases) {
        // Start-up opens the unique monsters, and the previous case leaves its own flags behind.
        // If monster 6 stayed open, the case with 0 and 1 open and 3 selected would yield 6
        // instead of 0.
        for (auto& l : gd->playerLevels) l.isOpen = false;
        for (int o : c.open) gd->playerLevels[o].isOpen = true;
        gd->selectUnit = c.selected;
        gd->FindUnlockMonster();
        EXPECT_EQ(gd->selectUnit, c.expected) << "selected " << c.selected;
    }
    EXPECT_FALSE(settings.HasKey("numMark")) << "the selection moves in memory only";
}

TEST_F(GameDataTest, SkinQueries) {
    GameData* gd = MakeGameData();
    int count = gd->CountSkinsMonstaer();
    // Valid skins run from 0 to count - 1, so count itself is the first index past the end.
    EXPECT_EQ(gd->GetNameSkin(count), gd->GetNameSkin(0)) << "an index past the end names skin 0";
    // On a fresh save skin 0 is the one open skin, which leaves count - 1 closed. The loop below
    // starts at 1 for the same reason.
    EXPECT_EQ(gd->CountClosesSkinsMonstaer(), count - 1);
    for (int i = 1; i < count; ++i) gd->SkinSaveOpen(i);
    // With no closed skin left to draw, the answer is -1, so callers have to check for it before
    // using the result as an index.
    EXPECT_EQ(gd->GetNumRundomSkin(0), -1);
    EXPECT_TRUE(gd->ClosesSkins().empty());
    EXPECT_EQ(gd->GetNumSkin(0, 1), -1);
    EXPECT_EQ(gd->GetNumSkin(1, 1), 1);
    // The draw is random, so the test checks what must hold for any result: it is not the default
    // skin 0, and it is still closed.
    int drawn = gd->GetNumRundomSkin(1);
    EXPECT_GE(drawn, 1);
    EXPECT_FALSE(gd->IsOpenSkin(1, drawn));
}

TEST_F(GameDataTest, StoredIndicesBeyondTheTablesAreClampedWithAWarning) {
    // Marks the save as already corrected. Otherwise start-up would run the correction, which
    // writes name-based keys from the old numbered ones.
    settings.SetInt("CorrectOldSave", 1);
    settings.SetInt("numMark", 42);
    settings.SetInt("Player_NumSkinSpider", 17);
    // The capture has to exist before the controller is made, because the warnings are logged
    // while it loads.
    LogCapture logs;
    GameData* gd = MakeGameData();
    // A bad index falls back to 0, not to the nearest valid one: monster 42 and skin 17 both
    // become 0. The counters and balances in the next test are moved to the nearest end instead.
    EXPECT_EQ(gd->selectUnit, 0);
    EXPECT_EQ(gd->playerUnits[1].numSkin, 0);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "\"numMark\" 42"));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Player_NumSkinSpider"));
    EXPECT_EQ(settings.GetInt("numMark"), 42) << "the saved value is kept until the game writes it";
}

// Saved numbers are read into the ranges the game uses: an edited save cannot make the coin
// balance wrap at the next coin, nor a level unwinnable by negative health.
TEST_F(GameDataTest, SavedNumbersOutsideTheirRangesAreReadAsTheNearestEndWithAWarning) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // One row stores a single number under a key, and read picks the field which that key fills,
    // so the same loop can check coins, counters and upgrade levels.
    struct Case {
        const char* key;
        int32_t saved;
        int32_t used;
        std::function<int32_t(const GameData&)> read;
    };
    auto coins = [](const GameData& gd) { return gd.coins; };
    auto closed = [](const GameData& gd) { return gd.countCloseLevels; };
    const Case cases[] = {
        {"Coins", kMax, GameData::MaxCoins, coins},
        {"Coins", -1000000, 0, coins},
        {"Coins", kMin, 0, coins},
        {"countCloseLevels", kMax, GameData::MaxCount, closed},
        {"countCloseLevels", -1, 0, closed},
        {"Player_Alien", kMax, GameData::MaxCount,
         [](const GameData& gd) { return gd.playerLevels[0].numScene; }},
        {"Player_closeLevelSpider", -7, 0, [](const GameData& gd) { return gd.playerLevels[1].closeLevel; }},
        {"monsterLevelPupkin", kMax, GameData::MaxCount,
         [](const GameData& gd) { return gd.playerUnits[2].monsterLevel; }},
        {"monsterLevelPupkin", -3, 0, [](const GameData& gd) { return gd.playerUnits[2].monsterLevel; }},
        {"Player_HealthAlien", -1000, 0, [](const GameData& gd) { return gd.playerUnits[0].health_level; }},
        {"Player_DamageWailor", kMax, GameData::MaxUpgradeLevel,
         [](const GameData& gd) { return gd.playerUnits[3].damage_level; }},
        {"Player_SpeedSpider", GameData::MaxUpgradeLevel + 1, GameData::MaxUpgradeLevel,
         [](const GameData& gd) { return gd.playerUnits[1].speed_level; }},
        // Shown level 21 does not exist: the last one is 20, stored as 19.
        {"Player_HealthPupkin", 20, 19, [](const GameData& gd) { return gd.playerUnits[2].health_level; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.saved));
        // Clears what the previous case stored and what its controller wrote. This removes the
        // correction flag as well, so it has to be set again afterwards.
        settings.DeleteAll();
        settings.SetInt("CorrectOldSave", 1);
        settings.SetInt(c.key, c.saved);
        LogCapture logs;
        GameData* gd = MakeGameData();
        EXPECT_EQ(c.read(*gd), c.used);
        // The key is searched for with its quotes, so a longer key that merely contains the same
        // word is not counted.
        EXPECT_EQ(logs.Count(std::string("\"") + c.key + "\""), 1) << "one warning names the key";
        EXPECT_TRUE(logs.Contains(LogLevel::Warning, std::string("saved \"") + c.key + "\" " +
                                                         std::to_string(c.saved) + " is outside"));
        EXPECT_TRUE(logs.Contains(LogLevel::Warning, "; " + std::to_string(c.used) + " is used"));
        if (std::string(c.key) != "Coins") {  // the balance is written back at start-up
            EXPECT_EQ(settings.GetInt(c.key), c.saved) << "the saved value is kept until the game writes it";
        }
        Destroy(&gd->gameObject());
        engine->Tick(0.f);
    }
}

// Both ends belong to their ranges: a value equal to the maximum, or an upgrade level of 0, is
// accepted as it is. A check that refused the end itself would warn here.
TEST_F(GameDataTest, SavedNumbersAtTheEndsOfTheirRangesLoadWithoutAWarning) {
    settings.SetInt("CorrectOldSave", 1);
    settings.SetInt("Coins", GameData::MaxCoins);
    settings.SetInt("countCloseLevels", GameData::MaxCount);
    settings.SetInt("monsterLevelAlien", GameData::MaxCount);
    settings.SetInt("Player_HealthAlien", GameData::MaxUpgradeLevel);
    settings.SetInt("Player_DamageAlien", 0);
    LogCapture logs;
    GameData* gd = MakeGameData();
    EXPECT_EQ(gd->coins, GameData::MaxCoins);
    EXPECT_EQ(gd->countCloseLevels, GameData::MaxCount);
    EXPECT_EQ(gd->playerUnits[0].health_level, GameData::MaxUpgradeLevel);
    EXPECT_FALSE(logs.Contains(LogLevel::Warning, "is outside"));
}

// Sums saturate at the ends of their ranges and save what they hold.
TEST_F(GameDataTest, CoinSumsStopAtTheEndsOfTheRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t saved;
        int32_t add;
        int32_t expected;
    };
    // The first row is already lowered to MaxCoins on loading, before the 20 is added. In the
    // second, 15 of the 20 coins no longer fit and are dropped. In the third, a plain 32-bit sum
    // would overflow, so the limit has to be applied without forming it. A large negative amount
    // stops at 0, and 150 + 20 = 170 is the ordinary case.
    const Case cases[] = {
        {kMax, 20, GameData::MaxCoins},
        {GameData::MaxCoins - 5, 20, GameData::MaxCoins},
        {GameData::MaxCoins, kMax, GameData::MaxCoins},
        {10, -2000000000, 0},
        {150, 20, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.saved) + " + " + std::to_string(c.add));
        settings.SetInt("Coins", c.saved);
        GameData* gd = MakeGameData();
        gd->AddCoins(c.add);
        EXPECT_EQ(gd->coins, c.expected);
        // Memory and save have to agree after the limit was applied, or the balance would change
        // at the next start.
        EXPECT_EQ(settings.GetInt("Coins"), c.expected);
        Destroy(&gd->gameObject());
        engine->Tick(0.f);
    }
}

TEST_F(GameDataTest, LevelCountersStopAtTheEndOfTheirRange) {
    RegisterEmptyScenes();
    settings.SetInt("CorrectOldSave", 1);
    settings.SetInt("countCloseLevels", GameData::MaxCount);
    settings.SetInt("monsterLevelAlien", GameData::MaxCount);
    GameData* gd = MakeGameData();
    engine->LoadSceneNow("Level_2");
    // These two are set on the running controller, so NextLevel itself has to cope with them; no
    // limit applied while loading can help.
    gd->countPlayLevels = GameData::MaxCount;
    gd->numLevel = GameData::MaxCount;
    gd->NextLevel();
    EXPECT_EQ(gd->countCloseLevels, GameData::MaxCount);
    EXPECT_EQ(gd->countPlayLevels, GameData::MaxCount);
    EXPECT_EQ(gd->playerUnits[0].monsterLevel, GameData::MaxCount);
    EXPECT_EQ(gd->numLevel, 1) << "past the list the position starts again";
    EXPECT_EQ(settings.GetInt("countCloseLevels"), GameData::MaxCount);
    EXPECT_EQ(settings.GetInt("monsterLevelAlien"), GameData::MaxCount);
    // SaveEndLevel is a second way to the saved counter, so it has to respect the same ceiling as
    // NextLevel.
    gd->SaveEndLevel(2);
    EXPECT_EQ(settings.GetInt("countCloseLevels"), GameData::MaxCount);
}

TEST_F(GameDataTest, UpgradeLevelsAreSavedWithinTheShopsSteps) {
    GameData* gd = MakeGameData();
    PlayerUnit& alien = gd->playerUnits[0];
    // The fields are set directly, past the limits, so SavePowerUp has to bring them back: three
    // steps above the maximum becomes the maximum, -2 becomes 0, and 7 is in range and stays.
    alien.damage_level = GameData::MaxUpgradeLevel + 3;
    alien.health_level = -2;
    alien.speed_level = 7;
    gd->SavePowerUp();
    EXPECT_EQ(settings.GetInt("Player_DamageAlien"), GameData::MaxUpgradeLevel);
    EXPECT_EQ(settings.GetInt("Player_HealthAlien"), 0);
    EXPECT_EQ(settings.GetInt("Player_SpeedAlien"), 7);
    // The field itself is corrected too, not just the number written, so the running game and the
    // save hold the same level.
    EXPECT_EQ(alien.damage_level, GameData::MaxUpgradeLevel);
}

TEST(HelperTest, EnemyScaling) {
    // The values match 0.05 for each full three levels with a ceiling of 0.4: level 5 has one full
    // step (0.05), 23 has seven (0.35), 24 has eight (0.4), and 100 stays at 0.4. A negative level
    // gives no bonus.
    const std::pair<int, float> speed[] = {{0, 0.f},    {2, 0.f},   {3, 0.05f},  {5, 0.05f},
                                           {23, 0.35f}, {24, 0.4f}, {100, 0.4f}, {-5, 0.f}};
    for (auto [level, bonus] : speed) EXPECT_NEAR(Helper::BonusSpeedEnemy(level), bonus, 1e-6f) << level;
    EXPECT_EQ(Helper::HealthEnemy(0), 2);
    EXPECT_EQ(Helper::HealthEnemy(1000), 2);
}

}  // namespace

namespace {

// Without a game controller (a test scene, a tool), the stand-in that answers in its place
// reads as a fresh game and never writes, loads or pays: a scene without the boot object
// cannot touch the player's save.
TEST_F(GameDataTest, WithoutAControllerTheStandInSavesLoadsAndPaysNothing) {
    RegisterEmptyScenes();
    settings.SetInt("Coins", 1234);
    // ins tests false while no controller is registered, yet dereferencing it still gives an
    // object. Code that must know whether a real controller exists has to test ins or isStandIn().
    ASSERT_FALSE(GameData::ins);
    GameData& standIn = *GameData::ins;
    EXPECT_TRUE(standIn.isStandIn());
    EXPECT_EQ(standIn.playerUnits.size(), 1u) << "per-monster reads stay in range";
    EXPECT_EQ(standIn.GetLevelMonster(), 0);

    bool paid = false;
    standIn.AddCoins(50);
    standIn.NextLevel();
    standIn.ToMenu();
    standIn.ReloadLevel();
    standIn.SaveOpenMonster(0);
    standIn.SkinSaveOpen(0, 0);
    standIn.OpenRewardedAd([&] { paid = true; }, "DebriefClaimReward");
    // Gives a deferred scene load or ad answer time to happen before the test claims that there
    // was none.
    engine->StepFrames(2);

    EXPECT_FALSE(paid);
    EXPECT_TRUE(loadedScenes.empty());
    EXPECT_EQ(settings.GetInt("Coins"), 1234);
    EXPECT_FALSE(settings.HasKey("countCloseLevels"));
    EXPECT_FALSE(settings.HasKey("Player_OpenMonster"));
    EXPECT_FALSE(GameData::ins) << "the stand-in never counts as registered";

    GameData* real = MakeGameData();
    EXPECT_EQ(&*GameData::ins, real) << "a real controller takes over from the stand-in";
}

}  // namespace
