// The executable's command line, and a headless boot on a fresh data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/App.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/render/UIRenderer.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

namespace {

// Tests the command line by tables and the whole game by headless runs on temporary folders.
// ParseAppOptions answers in two ways, options or none and an exit code, and the tables check both
// along with the text on stderr. The run tests prepare a data folder, call RunApp, then reopen the
// save once it has returned to see what was kept.
struct Case {
    std::vector<const char*> args;
    bool parses;
    int exitCode;
};

TEST(AppOptionsTest, GoodAndBadCommandLines) {
    // The less obvious rows: --seconds and --frames exclude each other, --ads values are
    // case-sensitive so FILL is refused, and --autoplay-claim needs --autoplay. --help gives no
    // options yet exits with 0, which is why parses and exitCode are separate columns.
    const Case cases[] = {
        {{"--headless", "--seconds", "5"}, true, 0},
        {{"--frames", "10", "--seed", "7", "--log-level", "warning"}, true, 0},
        {{"--data-dir", "somewhere"}, true, 0},
        {{"--bogus"}, false, 2},
        {{"--seconds", "abc"}, false, 2},
        {{"--seconds", "-1"}, false, 2},
        {{"--seconds", "1", "--frames", "2"}, false, 2},
        {{"--log-level", "loud"}, false, 2},
        {{"--seed"}, false, 2},
        {{"--ads", "off"}, true, 0},
        {{"--ads", "fill", "--headless"}, true, 0},
        {{"--ads", "fail"}, true, 0},
        {{"--ads", "sometimes"}, false, 2},
        {{"--ads", "FILL"}, false, 2},
        {{"--ads"}, false, 2},
        {{"--headless", "--autoplay", "3", "--autoplay-claim"}, true, 0},
        {{"--autoplay-claim"}, false, 2},
        {{"--help"}, false, 0},
    };
    for (const Case& c : cases) {
        // The program name takes the first place, as in a real argv, so the flags begin at index
        // 1.
        std::vector<const char*> argv{"monster-game"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string joined;
        for (auto* a : c.args) joined += std::string(a) + " ";
        SCOPED_TRACE(joined);
        int code = -1;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto opts = ParseAppOptions(static_cast<int>(argv.size()), argv.data(), code);
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(opts.has_value(), c.parses);
        EXPECT_EQ(code, c.exitCode);
        // Tied to code 2 and not to missing options, since --help also returns none but is no
        // error.
        if (c.exitCode == 2) {
            EXPECT_NE(err.find("Usage"), std::string::npos) << "a bad flag prints the usage";
        }
    }
}

// Each numeric flag alone with one value: a good value lands in the options as written in decimal, a
// bad one is refused (exit 2, with the usage) naming the flag, the value and what is wrong.
struct NumberCase {
    const char* flag;
    const char* value;
    std::optional<double> parsed;  // nullopt: refused
    // Accepted rows leave this out; it is read only when parsed is empty.
    const char* message = "";      // what the refusal says
};

// Brings four differently typed options to one type. A double holds every 32-bit seed and every
// count up to 1e9 exactly, so the results can be compared with ==. An unset value gives -1, which
// no accepted row expects. A flag other than the three named falls through to autoplay.
double ParsedNumber(const AppOptions& o, const std::string& flag) {
    if (flag == "--seconds") return o.seconds.value_or(-1.0);
    if (flag == "--frames") return static_cast<double>(o.frames.value_or(-1));
    if (flag == "--seed") return o.seed;
    return o.autoplay;
}

TEST(AppOptionsTest, NumbersAreReadInDecimalAndBadOnesAreNamed) {
    // A leading zero does not mean octal: "010" is 10, not 8. Seconds may use an exponent, but
    // frames refuse "1e3" and "1.5" as not whole. A number too large for its type, such as 1e400
    // or twenty nines, is reported as out of range and not as unreadable. 4294967295 is the
    // largest 32-bit seed, and one more is refused.
    const NumberCase cases[] = {
        {"--seconds", "0", 0.0},
        {"--seconds", "2.5", 2.5},
        {"--seconds", "010", 10.0},
        {"--seconds", "1e3", 1000.0},
        {"--seconds", "+3", 3.0},
        {"--seconds", "1e9", 1e9},
        {"--seconds", "nan", std::nullopt, "\"nan\" is not a number"},
        {"--seconds", "-nan", std::nullopt, "\"-nan\" is not a number"},
        {"--seconds", "inf", std::nullopt, "\"inf\" is not from 0 to 1e9"},
        {"--seconds", "-inf", std::nullopt, "\"-inf\" is not from 0 to 1e9"},
        {"--seconds", "-1", std::nullopt, "\"-1\" is not from 0 to 1e9"},
        {"--seconds", "1e10", std::nullopt, "\"1e10\" is not from 0 to 1e9"},
        {"--seconds", "1e400", std::nullopt, "\"1e400\" is not from 0 to 1e9"},
        {"--seconds", "abc", std::nullopt, "\"abc\" is not a number"},
        {"--seconds", "5s", std::nullopt, "\"5s\" is not a number"},
        {"--seconds", "", std::nullopt, "\"\" is not a number"},
        {"--frames", "010", 10.0},
        {"--frames", "0", 0.0},
        {"--frames", "1000000000", 1e9},
        {"--frames", "1.5", std::nullopt, "\"1.5\" is not a whole number"},
        {"--frames", "1e3", std::nullopt, "\"1e3\" is not a whole number"},
        {"--frames", "0x10", std::nullopt, "\"0x10\" is not a number"},
        {"--frames", "-1", std::nullopt, "\"-1\" is not from 0 to 1e9"},
        {"--frames", "99999999999999999999", std::nullopt, "\"99999999999999999999\" is not from 0 to 1e9"},
        {"--frames", "nan", std::nullopt, "\"nan\" is not a number"},
        {"--seed", "010", 10.0},
        {"--seed", "4294967295", 4294967295.0},
        {"--seed", "4294967296", std::nullopt, "\"4294967296\" is not from 0 to 4294967295"},
        {"--seed", "-1", std::nullopt, "\"-1\" is not from 0 to 4294967295"},
        {"--autoplay", "010", 10.0},
        {"--autoplay", "0", std::nullopt, "\"0\" is not from 1 to 1000"},
        {"--autoplay", "1001", std::nullopt, "\"1001\" is not from 1 to 1000"},
        {"--autoplay", "two", std::nullopt, "\"two\" is not a number"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " '" + c.value + "'");
        const char* argv[] = {"monster-game", c.flag, c.value};
        int code = -1;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto opts = ParseAppOptions(3, argv, code);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.parsed) {
            // Stops here on a refusal, since the next checks read the options.
            ASSERT_TRUE(opts) << err;
            EXPECT_EQ(code, 0);
            EXPECT_EQ(ParsedNumber(*opts, c.flag), *c.parsed);
        } else {
            // The message is built only when the check fails, that is when options were returned,
            // so reading *opts is valid there.
            EXPECT_FALSE(opts) << "accepted as " << ParsedNumber(*opts, c.flag);
            EXPECT_EQ(code, 2);
            // Flag and message are searched for as one text, for example "--frames: \"1.5\" is not
            // a whole number", so the reason must stand right after its flag.
            EXPECT_NE(err.find(std::string(c.flag) + ": " + c.message), std::string::npos) << err;
            EXPECT_NE(err.find("Usage"), std::string::npos);
        }
    }
}

TEST(AppOptionsTest, ParsedValuesLandInTheOptions) {
    const char* argv[] = {"monster-game", "--headless", "--frames", "12", "--seed", "99"};
    int code = -1;
    auto o = ParseAppOptions(6, argv, code);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 12);
    // Frames and seconds are optional values, so a limit that was not given stays distinct from a
    // limit of 0.
    EXPECT_FALSE(o->seconds);
    // Says that a seed was asked for, which the number alone could not tell from a default.
    EXPECT_TRUE(o->seedGiven);
    EXPECT_EQ(o->seed, 99u);
    EXPECT_EQ(o->ads, AdsOverride::None) << "without --ads, ads.json decides";

    const std::pair<const char*, AdsOverride> modes[] = {
        {"off", AdsOverride::Off}, {"fill", AdsOverride::Fill}, {"fail", AdsOverride::Fail}};
    for (const auto& [value, mode] : modes) {
        const char* args[] = {"monster-game", "--ads", value};
        auto parsed = ParseAppOptions(3, args, code);
        ASSERT_TRUE(parsed) << value;
        EXPECT_EQ(parsed->ads, mode) << value;
    }
}

// A refusal must show both the flag and the value as typed.
TEST(AppOptionsTest, BadAdsValueIsNamedWithTheFlag) {
    const char* argv[] = {"monster-game", "--ads", "sometimes"};
    int code = -1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto o = ParseAppOptions(3, argv, code);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(o);
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("--ads"), std::string::npos) << err;
    EXPECT_NE(err.find("sometimes"), std::string::npos) << err;
}

TEST(AppRunTest, HeadlessRunForSomeSecondsExitsZeroAndWritesSavesAndLog) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    // The run ends by itself after this many seconds; without a limit a headless run would have
    // nobody to close it.
    o.seconds = 2.0;
    o.dataDir = dir.path().string();
    EXPECT_EQ(RunApp(o), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "settings.db"));
    // The log is written to the data folder, next to the save.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "monster-game.log"));
    // Nothing is heard or drawn, so neither library is loaded (each test runs in a process of its own).
    EXPECT_FALSE(AudioSystem::OutputLibraryOpened());
    EXPECT_FALSE(UIRenderer::TextLibraryOpened());
}

}  // namespace

namespace {

// Boots the whole game headless on a fresh data folder and reads back what a fresh
// installation saves, and which scene it chose.
TEST(AppRunTest, FreshInstallationBootsIntoTheFirstLevelAndSavesItsDefaults) {
    TempDir dir;
    AppOptions o;
    o.headless = true;
    o.seconds = 4.0;
    o.dataDir = dir.path().string();
    {
        // This capture ends with its block, so the lines of the first run cannot satisfy the check
        // on the second run below.
        LogCapture logs;
        ASSERT_EQ(RunApp(o), 0);
        EXPECT_TRUE(logs.Contains("Loaded scene \"Boot\""));
        EXPECT_TRUE(logs.Contains("Loaded scene \"Level_1\""));
        // The first level and the lobby exclude each other here: with no completed levels saved,
        // Boot leads to Level_1.
        EXPECT_FALSE(logs.Contains("Loaded scene \"MainMenu\""));
    }
    Settings saved;
    ASSERT_TRUE(saved.Open(dir.file("settings.db")));
    // The default -1 makes a missing key fail with a value no fresh save would hold.
    EXPECT_EQ(saved.GetInt("Coins", -1), 150);
    EXPECT_EQ(saved.GetInt("CorrectOldSave"), 1);
    EXPECT_EQ(saved.GetInt("Player_OpenMonsterAlien"), 1);
    EXPECT_EQ(saved.GetInt("Player_OpenMonsterDragon"), 1) << "unique monsters open at start-up";
    EXPECT_TRUE(saved.HasKey("Player_DamageWailor"));
    EXPECT_FALSE(saved.HasKey("countCloseLevels")) << "nothing was played";
    // Closed by hand because saved lives to the end of the test, while the same file is opened
    // again and then used by a second run.
    saved.Close();

    // A player with completed levels starts in the lobby.
    {
        Settings s;
        ASSERT_TRUE(s.Open(dir.file("settings.db")));
        // Three completed levels are enough to send the next start to MainMenu. The block ends
        // before RunApp, so the save is closed by then.
        s.SetInt("countCloseLevels", 3);
    }
    LogCapture logs;
    o.seconds = 1.0;
    ASSERT_EQ(RunApp(o), 0);
    EXPECT_TRUE(logs.Contains("Loaded scene \"MainMenu\""));
}

TEST(AppRunTest, AdsFlagReachesTheNetworkAndABrokenAdsFileIsNamedWithoutLosingTheSave) {
    TempDir dir;
    {
        Settings s;
        ASSERT_TRUE(s.Open(dir.file("settings.db")));
        // A value unlike the fresh 150, so a save replaced by defaults would show.
        s.SetInt("Coins", 777);
    }
    {
        std::FILE* f = std::fopen(dir.file("ads.json").c_str(), "w");
        // Valid JSON with a value out of range: 250 where a percentage of 0 to 100 is wanted. The
        // error below must give the path, the field and the value.
        std::fputs("{\"fillPercent\": 250}", f);
        std::fclose(f);
    }
    AppOptions o;
    o.headless = true;
    o.frames = 5;
    o.dataDir = dir.path().string();
    // Set along with the broken file to show that the flag is still applied when ads.json cannot
    // be used.
    o.ads = AdsOverride::Fail;
    {
        LogCapture logs;
        ASSERT_EQ(RunApp(o), 0) << "a bad ads.json does not stop the game";
        EXPECT_TRUE(
            logs.Contains(LogLevel::Error, dir.file("ads.json") + ": fillPercent: 250 is outside 0 to 100"));
        EXPECT_TRUE(logs.Contains("--ads fail overrides the fill of ads.json"));
    }
    Settings s;
    ASSERT_TRUE(s.Open(dir.file("settings.db")));
    EXPECT_EQ(s.GetInt("Coins"), 777);
    s.Close();
    std::FILE* f = std::fopen(dir.file("ads.json").c_str(), "r");
    // An ASSERT, because fclose must not be given a null pointer.
    ASSERT_NE(f, nullptr) << "the file stays for its author to mend";
    std::fclose(f);
}

TEST(AppRunTest, BrokenGameDataFileStopsWithAClearErrorAndKeepsTheSave) {
    TempDir dir;
    // The game data gets a folder apart from the save, so the run can be pointed at broken assets
    // while its data folder stays good.
    TempDir assets;
    {
        std::FILE* f = std::fopen(assets.file("game.json").c_str(), "w");
        // Readable JSON with unusable content. The error must name both the file and the field
        // nameScens.
        std::fputs("{\"startHPMonster\": 1, \"nameScens\": [\"A\"], \"monsters\": []}", f);
        std::fclose(f);
    }
    {
        Settings s;
        ASSERT_TRUE(s.Open(dir.file("settings.db")));
        s.SetInt("Coins", 999);
    }
    // MG_ASSETS sends the run to the folder made above; the 1 replaces a value already set.
    setenv("MG_ASSETS", assets.path().c_str(), 1);
    AppOptions o;
    o.headless = true;
    o.frames = 5;
    o.dataDir = dir.path().string();
    LogCapture logs;
    // The code is kept and checked only after unsetenv, so that the variable is gone again before
    // a check can end the test.
    int code = RunApp(o);
    unsetenv("MG_ASSETS");
    // Broken game data ends with 1, apart from the 2 of a bad command line. A bad ads.json, by
    // contrast, lets the run go on and end with 0.
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "game.json: nameScens"));
    Settings s;
    ASSERT_TRUE(s.Open(dir.file("settings.db")));
    // The failed start must leave the save as it was: still 999, neither reset nor replaced by the
    // fresh 150.
    EXPECT_EQ(s.GetInt("Coins"), 999);
}

}  // namespace
