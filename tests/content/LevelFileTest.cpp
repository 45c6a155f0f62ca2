// Level files: the shipped levels parse, and malformed files are refused with their
// line, column and what is wrong.
#include <gtest/gtest.h>

#include "content/GameConfig.h"
#include "content/LevelFile.h"

namespace {

using content::Cell;
using content::LevelDef;

TEST(LevelFileTest, EveryShippedLevelParses) {
    content::GameConfig config;
    std::string error;
    ASSERT_TRUE(content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) << error;
    int previousEnemies = 0;
    for (const std::string& name : config.nameScens) {
        LevelDef def;
        ASSERT_TRUE(content::LoadLevelFile(content::LevelPath(name), def, error)) << error;
        EXPECT_EQ(def.name, name);
        EXPECT_EQ(def.At(def.playerRow, def.playerCol), Cell::Player);
        int enemies = def.Count(Cell::Enemy) + def.Count(Cell::FatEnemy);
        EXPECT_GE(enemies, previousEnemies) << name << " should not be easier than the level before";
        previousEnemies = enemies;
    }
}

TEST(LevelFileTest, HeaderAndGridAreRead) {
    const char* text =
        "; comment\n"
        "name: Test\n"
        "boss: yes\n"
        "interstitial: no\n"
        "review: yes\n"
        "speed: 7.5\n"
        "grid:\n"
        "#####\n"
        "#*e.#\n"
        "#.P\n"
        "#####\n";
    LevelDef def;
    std::string error;
    ASSERT_TRUE(content::ParseLevel(text, "test.txt", def, error)) << error;
    EXPECT_TRUE(def.isBossLevel);
    EXPECT_FALSE(def.isShowInterstitial);
    EXPECT_TRUE(def.isShowRequestStoreReview);
    EXPECT_FLOAT_EQ(def.monsterSpeed, 7.5f);
    EXPECT_EQ(def.width, 5);
    EXPECT_EQ(def.height, 4);
    EXPECT_EQ(def.At(2, 4), Cell::Void) << "a short row is padded with void";
    EXPECT_EQ(def.playerRow, 2);
    EXPECT_EQ(def.playerCol, 2);
}

TEST(LevelFileTest, MalformedFilesAreRefusedWithLineAndColumn) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"grid:\n#*eP#\n#.Z.#\n", "bad.txt:3:3: unknown cell 'Z'"},
        {"boss: maybe\ngrid:\n#*eP#\n", "bad.txt:1:7: boss must be yes or no"},
        {"colour: red\ngrid:\n#*eP#\n", "bad.txt:1:1: unknown key \"colour\""},
        {"speed: fast\ngrid:\n#*eP#\n", "bad.txt:1:8: speed must be a number"},
        {"name: A\n", "no \"grid:\" section"},
        {"grid:\n#*e.#\n", "bad.txt:2:1: the grid has no monster start 'P'"},
        {"grid:\n#PeP*\n", "bad.txt:2:4: a second monster start 'P' (the first is on line 2)"},
        {"grid:\n#Pe.#\n", "no navigation point"},
        {"grid:\n#P*..\n", "neither enemies nor an exit block"},
        {"grid:\n#P*.\n###\n#e#\n###\n", "bad.txt:4:2: 'e' has no floor next to it"},
        {"grid:\n\t#P*e\n", "bad.txt:2:1: a tab in the grid"},
        {"just words\n", "bad.txt:1:1: expected \"key: value\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelDef def;
        std::string error;
        EXPECT_FALSE(content::ParseLevel(c.text, "bad.txt", def, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(LevelFileTest, MissingFileIsNamed) {
    LevelDef def;
    std::string error;
    EXPECT_FALSE(content::LoadLevelFile("no/such/level.txt", def, error));
    EXPECT_NE(error.find("no/such/level.txt"), std::string::npos);
}

}  // namespace
