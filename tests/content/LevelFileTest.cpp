// Level files: the shipped levels parse, and malformed files are refused with their
// line, column and what is wrong.
#include <gtest/gtest.h>

#include <string_view>

#include "content/GameConfig.h"
#include "content/LevelFile.h"

namespace {

using namespace std::string_literals;
using content::Cell;
using content::LevelDef;

TEST(LevelFileTest, EveryShippedLevelParses) {
    content::GameConfig config;
    std::string error;
    ASSERT_TRUE(content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) << error;
    for (const std::string& name : config.nameScens) {
        LevelDef def;
        ASSERT_TRUE(content::LoadLevelFile(content::LevelPath(name), def, error)) << error;
        EXPECT_EQ(def.name, name);
        EXPECT_EQ(def.At(def.playerRow, def.playerCol), Cell::Player);
    }
}

TEST(LevelFileTest, TheArenaIsARoomOfPvPBotsToWinByKills) {
    LevelDef def;
    std::string error;
    ASSERT_TRUE(content::LoadLevelFile(content::LevelPath("ArenaPvP_mini"), def, error)) << error;
    EXPECT_EQ(def.name, "ArenaPvP_mini");
    EXPECT_EQ(def.Count(Cell::PvPBot), 8);
    EXPECT_EQ(def.CountOpponents(), 8) << "the bots are the opponents the fight is won by";
    EXPECT_EQ(def.Count(Cell::Exit), 0) << "no way out but the fight";
    EXPECT_FALSE(def.isBossLevel);
    // A bot is an opponent wherever it stands: a level of bots alone is a level to win.
    ASSERT_TRUE(content::ParseLevel("grid:\n#*VP#\n", "bots.txt", def, error)) << error;
    EXPECT_EQ(def.CountOpponents(), 1);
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
        "#*eB#\n"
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
        std::string text;  // a std::string: some hold a NUL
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
        {"grid:\n#P*.B#\n", "bad.txt:2:5: a boss 'B' in a level that is no boss level"},
        {"boss: yes\ngrid:\n#P*e#\n", "bad.txt:3:1: a boss level (\"boss: yes\") whose grid has no boss 'B'"},
        {"boss: yes\ngrid:\n#P*B.\n#B...\n", "bad.txt:4:2: a second boss 'B' (the first is on line 3)"},
        {"grid:\n#P*.\n###\n#S#\n###\n", "bad.txt:4:2: 'S' has no floor next to it"},
        {"grid:\n#P*.\n###\n#e#\n###\n", "bad.txt:4:2: 'e' has no floor next to it"},
        {"grid:\n#P*.\n###\n#V#\n###\n", "bad.txt:4:2: 'V' has no floor next to it"},
        {"grid:\n\t#P*e\n", "bad.txt:2:1: a tab in the grid"},
        {"just words\n", "bad.txt:1:1: expected \"key: value\""},
        // A NUL is not the end of the legend, nor of a header line.
        {"grid:\n#P\0*e#\n"s, "bad.txt:2:3: a NUL byte"},
        {"grid:\n#*eP#\n\0\n"s, "bad.txt:3:1: a NUL byte"},
        {"name: Le\0vel\ngrid:\n#*eP#\n"s, "bad.txt:1:9: a NUL byte"},
        // Columns count characters, not the bytes of UTF-8.
        {"name: \xC3\x9Cn\xC3\xAF\0\ngrid:\n#*eP#\n"s, "bad.txt:1:10: a NUL byte"},
        {"grid:\n#*eP#\n#.\xC3\xA9.#\n", "bad.txt:3:3: unknown cell '\xC3\xA9'"},
        {"grid:\n#*eP#\n#.\xE2\x98\xBA\xC3\xA9\n", "bad.txt:3:3: unknown cell '\xE2\x98\xBA'"},
        {"grid:\n#*eP#\n#\xFF\n", "bad.txt:3:2: unknown cell '\\xFF'"},
        {"grid:\n#*eP#\n#\x01\n", "bad.txt:3:2: unknown cell '\\x01'"},
        // A speed the monster could not win a level at, or one it would leave the room at.
        {"speed: 1e-45\ngrid:\n#*eP#\n", "bad.txt:1:8: speed must be a number from 0.5 to 50"},
        {"speed: 0.49\ngrid:\n#*eP#\n", "bad.txt:1:8: speed must be a number from 0.5 to 50"},
        {"speed: 50.5\ngrid:\n#*eP#\n", "bad.txt:1:8: speed must be a number from 0.5 to 50"},
        {"speed:   nan\ngrid:\n#*eP#\n", "bad.txt:1:10: speed must be a number from 0.5 to 50"},
        {"speed: inf\ngrid:\n#*eP#\n", "bad.txt:1:8: speed must be a number from 0.5 to 50"},
        {"speed: -6\ngrid:\n#*eP#\n", "bad.txt:1:8: speed must be a number from 0.5 to 50"},
        // A key given twice: which one the designer meant is not for the game to guess.
        {"name: A\nboss: no\nname: B\ngrid:\n#*eP#\n",
         "bad.txt:3:1: \"name\" is given twice (first on line 1, again on line 3)"},
        {"speed: 6\n; faster\nspeed: 8\ngrid:\n#*eP#\n",
         "bad.txt:3:1: \"speed\" is given twice (first on line 1, again on line 3)"},
        // The byte-order mark is taken only at the start of the file.
        {"name: A\n\xEF\xBB\xBF"
         "boss: no\ngrid:\n#*eP#\n",
         "bad.txt:2:1: unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelDef def;
        std::string error;
        EXPECT_FALSE(content::ParseLevel(c.text, "bad.txt", def, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// What a designer may write around the grid and the header: each text reads as the same
// level as the plain one.
TEST(LevelFileTest, CommentsAndAByteOrderMarkLeaveTheLevelAsItIs) {
    const std::string plain =
        "name: Plain\n"
        "speed: 7\n"
        "grid:\n"
        "#####\n"
        "#*e*#\n"
        "#.P.#\n";
    const std::string variants[] = {
        "\xEF\xBB\xBF" + plain,
        "\xEF\xBB\xBF; a note first\r\n" + plain,
        "name: Plain   ; the scene name\nspeed: 7;units a second\ngrid:   ; the rows follow\n"
        "#####\n#*e*#\n#.P.#\n",
        "name: Plain\nspeed: 7\ngrid:\n; the far wall\n#####\n#*e*#\n  ; the start\n#.P.#\n; the end\n",
        "name: Plain\nspeed: 7\ngrid:\n#####   ; far wall\n#*e*#;enemy\n#.P.#\n",
    };
    LevelDef expected;
    std::string error;
    ASSERT_TRUE(content::ParseLevel(plain, "plain.txt", expected, error)) << error;
    for (const std::string& text : variants) {
        SCOPED_TRACE(text);
        LevelDef def;
        ASSERT_TRUE(content::ParseLevel(text, "variant.txt", def, error)) << error;
        EXPECT_EQ(def.name, "Plain");
        EXPECT_FLOAT_EQ(def.monsterSpeed, 7.f);
        EXPECT_EQ(def.rows, expected.rows);
        EXPECT_EQ(def.playerRow, expected.playerRow);
    }
}

TEST(LevelFileTest, MissingFileIsNamed) {
    LevelDef def;
    std::string error;
    EXPECT_FALSE(content::LoadLevelFile("no/such/level.txt", def, error));
    EXPECT_NE(error.find("no/such/level.txt"), std::string::npos);
}

}  // namespace
