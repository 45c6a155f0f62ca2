// The desktop stand-in of GameAnalytics' remote configuration: values from a JSON file,
// ready after start-up, re-read when the file changes, and a malformed file reported once
// and treated as no values.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Core.h"
#include "platform/sdk/GameAnalyticsRemoteConfig.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

namespace {

// Runs the desktop remote configuration inside a real engine against a JSON file in a temporary
// folder. Each test writes, breaks or removes the file, advances the engine and then looks at the
// values, the log and the number of update events. Values first load on the first tick; after that
// the file is looked at about once a second of real time, so the tests run the engine for longer
// than that before they expect a change. A file that cannot be used clears the earlier values but
// still counts as ready and raises an update.
class RemoteConfigDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("remote.json");
        remote().SetFile(path);
        token = remote().OnRemoteConfigsUpdated.Subscribe([this] { ++updates; });
    }
    DesktopRemoteConfig& remote() { return engine.GetSystem<DesktopRemoteConfig>(); }
    // Writes the file and moves its time forward, so the change is seen whatever the
    // file system's time resolution.
    void Write(const std::string& text) {
        { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }
        // Static, so it keeps growing over all the tests of the run. Each write is stamped two
        // seconds further ahead than the one before, so two writes in quick succession still get
        // different times.
        static int bump = 0;
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++bump * 2));
    }
    std::string Value(const std::string& key) {
        return remote().GetRemoteConfigsValueAsString(key, "<default>");
    }

    TempDir dir;
    Engine engine;
    std::string path;
    int updates = 0;
    // Declared after the engine and the counter, so it is destroyed before them and the
    // subscription ends while both still exist.
    Subscription token;
};

TEST_F(RemoteConfigDesktopTest, ReadyWithTheFileValuesAfterTheFirstFrame) {
    Write(R"({"first_inter": "3", "camera": "low", "level": 4, "ratio": 1.5, "on": true})");
    // The file is already there, yet nothing is loaded until the engine has ticked once.
    EXPECT_FALSE(remote().IsRemoteConfigsReady());
    EXPECT_EQ(updates, 0);

    engine.Tick(1 / 60.f);
    EXPECT_TRUE(remote().IsRemoteConfigsReady());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Value("first_inter"), "3");
    EXPECT_EQ(Value("camera"), "low");
    EXPECT_EQ(Value("level"), "4") << "values are texts, as the service delivers them";
    EXPECT_EQ(Value("ratio"), "1.5");
    EXPECT_EQ(Value("on"), "true");
    EXPECT_EQ(Value("pvp_arena"), "<default>");

    engine.RunFor(3.0);
    EXPECT_EQ(updates, 1) << "an unchanged file raises nothing more";
}

TEST_F(RemoteConfigDesktopTest, MalformedFileIsOneErrorAndNoValues) {
    struct Case {
        const char* name;
        // In the oversized case the 14 characters of JSON around the filler push the text just
        // past MaxFileBytes.
        std::string text;
        // A fragment the error message must contain, so that each fault is reported for its own
        // reason.
        const char* what;
    } cases[] = {
        {"bad JSON", R"({"camera": "low",})", "not valid JSON"},
        {"truncated", R"({"camera": "lo)", "not valid JSON"},
        {"empty file", "", "not valid JSON"},
        {"an array", R"(["camera", "low"])", "not a JSON object"},
        {"a bare text", R"("low")", "not a JSON object"},
        {"nested object", R"({"camera": "low", "pvp_arena": {"mode": "timer"}})",
         "\"pvp_arena\" is an object"},
        {"array value", R"({"camera": ["low"]})", "\"camera\" is an array"},
        {"null value", R"({"camera": null})", "\"camera\" is null"},
        {"too large", "{\"camera\": \"" + std::string(DesktopRemoteConfig::MaxFileBytes, 'x') + "\"}",
         "1 MiB"},
    };
    Write(R"({"camera": "low"})");
    engine.Tick(1 / 60.f);
    ASSERT_EQ(Value("camera"), "low");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Read anew in each round, because the repair at the end of the previous round raised an
        // update as well.
        const int before = updates;
        Write(c.text);
        // Long enough for several of the once-a-second checks, so an error repeated at every check
        // would be counted more than once.
        engine.RunFor(3.5);
        int errors = 0;
        for (const auto& line : log.lines()) errors += line.level == LogLevel::Error;
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, path));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.what));
        EXPECT_EQ(Value("camera"), "<default>") << "the earlier values are gone too";
        EXPECT_EQ(remote().ValueCount(), 0u);
        EXPECT_TRUE(remote().IsRemoteConfigsReady());
        EXPECT_EQ(updates, before + 1) << "consumers re-read and fall back to their defaults";

        Write(R"({"camera": "low"})");
        engine.RunFor(1.5);
        EXPECT_EQ(Value("camera"), "low") << "a repaired file is taken again";
    }
}

TEST_F(RemoteConfigDesktopTest, ChangedFileRaisesTheUpdateAgainWithinASecond) {
    Write(R"({"pvp_arena": "none"})");
    engine.Tick(1 / 60.f);
    ASSERT_EQ(updates, 1);

    Write(R"({"pvp_arena": "timer"})");
    engine.RunFor(0.5);
    EXPECT_EQ(updates, 1) << "checked once a second, not every frame";
    // Together with the half second above this makes 1.1 seconds, just past the next check.
    engine.RunFor(0.6);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(Value("pvp_arena"), "timer");

    // With a scale of zero, scaled time stands still; a check timed by it would never come round.
    Time::SetTimeScale(0.f);
    Write(R"({"pvp_arena": "reward"})");
    engine.RunFor(1.1);
    EXPECT_EQ(Value("pvp_arena"), "reward") << "watched on real time while the game is paused";
    EXPECT_EQ(updates, 3);
    // The scale is set through a static function, not on this engine, so it is put back before the
    // test ends.
    Time::SetTimeScale(1.f);
}

TEST_F(RemoteConfigDesktopTest, MissingFileIsNoValuesUntilItAppears) {
    LogCapture log;
    engine.Tick(1 / 60.f);
    EXPECT_TRUE(remote().IsRemoteConfigsReady());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Value("camera"), "<default>");
    // Every text contains the empty one, so this asks for no error line at all: a missing file is
    // a normal state.
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));

    Write(R"({"camera": "low"})");
    engine.RunFor(1.1);
    EXPECT_EQ(Value("camera"), "low");
    EXPECT_EQ(updates, 2);

    std::filesystem::remove(path);
    engine.RunFor(1.1);
    EXPECT_EQ(Value("camera"), "<default>");
    EXPECT_EQ(updates, 3);
}

TEST_F(RemoteConfigDesktopTest, FileIsFoundInTheDataFolder) {
    struct Case {
        const char* name;
        bool viaFolder;
    } cases[] = {{"data folder given", true}, {"folder of the settings store", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        { std::ofstream(data.file("remote_config.json")) << R"({"camera": "low"})"; }
        Settings store;
        // Clears the path set by the fixture, which would otherwise be used instead of the folder
        // lookup.
        remote().SetFile("");
        if (c.viaFolder) {
            remote().SetDataFolder(data.path().string());
        } else {
            // The first case left a data folder behind; it has to be emptied before the folder of
            // the settings store can be chosen.
            remote().SetDataFolder("");
            ASSERT_TRUE(store.Open(data.file("settings.db")));
            Settings::SetCurrent(&store);
        }
        EXPECT_EQ(remote().FilePath(), data.file("remote_config.json"));
        engine.Tick(1 / 60.f);
        EXPECT_EQ(Value("camera"), "low");
        // Done before the store and its temporary folder go out of scope at the end of this round.
        Settings::SetCurrent(nullptr);
    }
}

}  // namespace
