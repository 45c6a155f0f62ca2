// ads.json: every member optional, each checked for its kind and range; a bad file is
// named with its member in one error line and the network runs on its defaults.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Core.h"
#include "platform/sdk/DesktopAdNetwork.h"
#include "support/TestSupport.h"

namespace {

// Tests the ad settings at two levels. The parsers are given text directly and must write their
// result only when they accept it. AdsFileTest instead puts a real ads.json into a temporary
// folder and has DesktopAdNetwork load it, watching the return value, the settings in force and
// the log. Loading begins from the defaults and not from the settings in use, which the tests show
// by setting an odd value first.
TEST(AdNetworkSettingsTest, GoodFilesSetWhatTheyName) {
    struct Case {
        const char* text;
        AdNetworkSettings expected;
    };
    AdNetworkSettings defaults;
    // Applies one change to a copy of the defaults, so a row states only what its file sets and
    // stays right if a default moves.
    auto with = [&](auto change) {
        AdNetworkSettings s = defaults;
        change(s);
        return s;
    };
    // Several rows sit exactly on a limit, such as 0 and 100 percent, a latency of 30 or 120
    // rewarded seconds: the ranges include their ends.
    const Case cases[] = {
        {"{}", defaults},
        {R"({"loadLatency": 0.1})", with([](AdNetworkSettings& s) { s.loadLatency = 0.1; })},
        {R"({"fillPercent": 0})", with([](AdNetworkSettings& s) { s.fillPercent = 0.0; })},
        {R"({"fillPercent": 100, "failDisplay": true})", with([](AdNetworkSettings& s) {
             s.fillPercent = 100.0;
             s.failDisplay = true;
         })},
        {R"({"loadLatency": 2, "initLatency": 0, "fillPercent": 37.5, "interstitialSeconds": 3,
             "rewardedSeconds": 30, "failDisplay": false})",
         with([](AdNetworkSettings& s) {
             s.loadLatency = 2.0;
             s.initLatency = 0.0;
             s.fillPercent = 37.5;
             s.interstitialSeconds = 3.0;
             s.rewardedSeconds = 30.0;
         })},
        {R"({"loadLatency": 30, "interstitialSeconds": 1, "rewardedSeconds": 120})",
         with([](AdNetworkSettings& s) {
             s.loadLatency = 30.0;
             s.interstitialSeconds = 1.0;
             s.rewardedSeconds = 120.0;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Even the empty object has to replace the odd value set below, because the result is
        // built on the defaults and not on what the caller passed in.
        AdNetworkSettings read;
        read.fillPercent = -5.0;  // overwritten on success
        std::string error;
        ASSERT_TRUE(ParseAdNetworkSettings(c.text, "ads.json", read, error)) << error;
        EXPECT_TRUE(read == c.expected) << read.Describe();
        EXPECT_TRUE(error.empty());
    }
}

TEST(AdNetworkSettingsTest, BadFilesAreNamedWithTheirMember) {
    struct Case {
        const char* text;
        const char* error;  // the whole message after "ads.json: "
    };
    // The first text ends after its comma, the 19th character, so the error is placed at column
    // 20, just past the end. The other rows are well-formed JSON with a wrong kind, a value out of
    // range or an unknown member.
    const Case cases[] = {
        {"{\"fillPercent\": 90,", "line 1, column 20"},
        {"[1, 2]", "expected an object of settings, found array"},
        {R"({"fillPercent": "90"})", "fillPercent: expected a number, found string"},
        {R"({"fillPercent": 120})", "fillPercent: 120 is outside 0 to 100"},
        {R"({"fillPercent": -1})", "fillPercent: -1 is outside 0 to 100"},
        {R"({"loadLatency": 31})", "loadLatency: 31 is outside 0 to 30"},
        {R"({"initLatency": -0.5})", "initLatency: -0.5 is outside 0 to 30"},
        {R"({"interstitialSeconds": 0})", "interstitialSeconds: 0 is outside 1 to 60"},
        {R"({"rewardedSeconds": 600})", "rewardedSeconds: 600 is outside 1 to 120"},
        {R"({"rewardedSeconds": null})", "rewardedSeconds: expected a number, found null"},
        {R"({"failDisplay": "yes"})", "failDisplay: expected true or false, found string"},
        {R"({"fillrate": 50})", "fillrate: not a setting of the ad network"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AdNetworkSettings read;
        // A valid value that none of the texts contains, so any write by a refused parse would
        // show.
        read.fillPercent = 12.0;
        std::string error;
        EXPECT_FALSE(ParseAdNetworkSettings(c.text, "ads.json", read, error));
        // With position 0, rfind can match only at the very start, which makes this a test for the
        // prefix.
        EXPECT_EQ(error.rfind("ads.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(read.fillPercent, 12.0) << "a refused file changes nothing";
    }
}

TEST(AdNetworkSettingsTest, OverrideFlagValues) {
    const std::pair<const char*, AdsOverride> good[] = {
        {"off", AdsOverride::Off}, {"fill", AdsOverride::Fill}, {"fail", AdsOverride::Fail}};
    for (const auto& [text, mode] : good) {
        // None is not among the expected modes, so each row proves that the value was written.
        AdsOverride read = AdsOverride::None;
        EXPECT_TRUE(ParseAdsOverride(text, read)) << text;
        EXPECT_EQ(read, mode);
        EXPECT_STREQ(ToString(read), text);
    }
    // The enum has a None, but "none" is not a word the flag accepts.
    for (const char* bad : {"", "on", "OFF", "none", "fill "}) {
        AdsOverride read = AdsOverride::Fill;
        EXPECT_FALSE(ParseAdsOverride(bad, read)) << bad;
        EXPECT_EQ(read, AdsOverride::Fill);
    }
}

class AdsFileTest : public ::testing::Test {
protected:
    // The stream is a temporary: it is flushed and closed at the end of the statement, before a
    // test goes on to load the file.
    void Write(const std::string& text) { std::ofstream(dir.file("ads.json"), std::ios::binary) << text; }
    TempDir dir;
    Engine engine;
    // Refers to the system inside the engine above, so it must be declared after it.
    DesktopAdNetwork& net = engine.GetSystem<DesktopAdNetwork>();
    // Declared last, so it catches what the tests cause and not what making the engine may log.
    LogCapture logs;
};

TEST_F(AdsFileTest, MissingFileMeansTheDefaults) {
    AdNetworkSettings odd;
    odd.fillPercent = 3.0;
    net.SetSettings(odd);
    EXPECT_TRUE(net.LoadSettings(dir.path().string()));
    EXPECT_TRUE(net.settings() == AdNetworkSettings{});
    // One line mentions the file, and it is not an error: running without the file is normal.
    EXPECT_EQ(logs.Count("ads.json"), 1);
    EXPECT_FALSE(logs.Contains(LogLevel::Error, "ads.json"));
}

TEST_F(AdsFileTest, FileSettingsAreUsed) {
    Write(R"({"loadLatency": 0.5, "fillPercent": 25})");
    EXPECT_TRUE(net.LoadSettings(dir.path().string()));
    EXPECT_EQ(net.settings().loadLatency, 0.5);
    EXPECT_EQ(net.settings().fillPercent, 25.0);
    EXPECT_EQ(net.settings().rewardedSeconds, 10.0) << "what the file leaves out keeps its default";
}

TEST_F(AdsFileTest, MalformedFileIsOneErrorLineNamingFileAndMemberAndTheDefaultsRun) {
    // The first member is good and the second is not. The 90 must not survive, since a file is
    // taken whole or not at all.
    Write(R"({"fillPercent": 90, "rewardedSeconds": "ten"})");
    // Reading inside a lambda closes the stream before the network opens the file.
    const std::string before = [&] {
        std::ifstream in(dir.file("ads.json"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    AdNetworkSettings odd;
    odd.fillPercent = 3.0;
    net.SetSettings(odd);
    EXPECT_FALSE(net.LoadSettings(dir.path().string()));
    EXPECT_TRUE(net.settings() == AdNetworkSettings{}) << "the defaults, not half a file";
    int errors = 0;
    for (const LogLine& line : logs.lines()) {
        if (line.level != LogLevel::Error) continue;
        ++errors;
        // The full path is wanted here, not just the file's name.
        EXPECT_NE(line.text.find(dir.file("ads.json")), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("rewardedSeconds: expected a number, found string"), std::string::npos)
            << line.text;
        // The line also spells out the values now in force, in the same words as Describe.
        EXPECT_NE(line.text.find("defaults (" + AdNetworkSettings{}.Describe() + ")"), std::string::npos)
            << line.text;
    }
    EXPECT_EQ(errors, 1);
    std::ifstream in(dir.file("ads.json"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before)
        << "the file is left for its author";
}

TEST_F(AdsFileTest, FolderInPlaceOfTheFileIsAnError) {
    // Something exists under the name but cannot be read as a file, so this must not pass for the
    // missing file that quietly gives the defaults.
    std::filesystem::create_directory(dir.path() / "ads.json");
    EXPECT_FALSE(net.LoadSettings(dir.path().string()));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "ads.json: not a regular file"));
}

}  // namespace
