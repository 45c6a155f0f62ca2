// What the analytics stand-ins say about what they receive: the real services' naming rules
// (Firebase, GameAnalytics, AppsFlyer) as warnings and drops, GameAnalytics before its start,
// Firebase's dependency check on a worker thread, the settings file and the collector address,
// and the report a person reads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/Core.h"
#include "platform/sdk/AnalyticsReport.h"
#include "platform/sdk/AnalyticsRules.h"
#include "platform/sdk/AppsFlyerClient.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "platform/sdk/FirebaseAnalyticsClient.h"
#include "platform/sdk/GameAnalyticsClient.h"
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

class AnalyticsStandInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.OpenInMemory();
        Settings::SetCurrent(&settings);
    }
    void TearDown() override { Settings::SetCurrent(nullptr); }
    DesktopAnalytics& analytics() { return engine.GetSystem<DesktopAnalytics>(); }
    StoredEvent Last(AnalyticsService s) {
        const auto all = analytics().store().All(s);
        return all.empty() ? StoredEvent{} : all.back();
    }

    Settings settings;
    Engine engine;
};

std::vector<FirebaseParameter> Texts(int count, const std::string& value = "v") {
    std::vector<FirebaseParameter> out;
    for (int i = 0; i < count; ++i) out.push_back({"p" + std::to_string(i), value, std::nullopt});
    return out;
}

struct FirebaseCase {
    const char* label;
    std::string event;
    std::vector<FirebaseParameter> params;
    bool dropped;
    // The warning, or empty for none.
    std::string warning;
};

class FirebaseRulesTest : public AnalyticsStandInsTest, public ::testing::WithParamInterface<FirebaseCase> {};

TEST_P(FirebaseRulesTest, WhatFirebaseWouldDropOrChangeIsSaid) {
    const FirebaseCase& c = GetParam();
    LogCapture log;
    FirebaseAnalytics::Current().LogEvent(c.event, c.params);
    const StoredEvent e = Last(AnalyticsService::Firebase);
    EXPECT_EQ(e.event, c.event) << "kept as received, whatever the real service does";
    EXPECT_EQ(e.state == StoredEvent::State::Dropped, c.dropped);
    const std::vector<std::string> warnings = e.Warnings();
    if (c.warning.empty()) {
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "Firebase"));
    } else {
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings.front().find(c.warning), std::string::npos) << warnings.front();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << "and said in the log";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, FirebaseRulesTest,
    ::testing::Values(
        FirebaseCase{"Plain", "level_start", Texts(2), false, ""},
        FirebaseCase{"Blank", "Level Started", Texts(1), true,
                     "its name holds characters other than letters, digits and underscores"},
        FirebaseCase{"Empty", "", {}, true, "its name is empty"},
        FirebaseCase{"FortyOne", std::string(41, 'a'), {}, true, "its name is longer than 40 characters"},
        FirebaseCase{"Forty", std::string(40, 'a'), {}, false, ""},
        FirebaseCase{"Digit", "1st_level", {}, true, "its name does not start with a letter"},
        FirebaseCase{"Prefix", "firebase_level", {}, true, "starts with the reserved prefix \"firebase_\""},
        FirebaseCase{"Own", "session_start", {}, true, "its name is one Firebase logs by itself"},
        FirebaseCase{"ParamName",
                     "level_start",
                     {{"Days since install", "D0", std::nullopt}},
                     false,
                     "the parameter \"Days since install\" is dropped: its name holds characters"},
        FirebaseCase{"ParamPrefix",
                     "level_start",
                     {{"ga_level", "1", std::nullopt}},
                     false,
                     "the parameter \"ga_level\" is dropped: its name starts with the reserved prefix"},
        FirebaseCase{"TwentyFive", "level_start", Texts(25), false, ""},
        FirebaseCase{"TwentySix", "level_start", Texts(26), false,
                     "only the first 25 parameters are kept; 1 more are dropped"},
        FirebaseCase{"LongValue", "level_start", Texts(1, std::string(101, 'x')), false,
                     "the value of \"p0\" is cut to 100 characters"},
        FirebaseCase{"LongNumberIsNoText", "level_start", {{"amount", "", 1e300}}, false, ""}),
    [](const auto& info) { return std::string(info.param.label); });

struct DesignIdCase {
    const char* label;
    std::string id;
    bool dropped;
};

class GameAnalyticsIdTest : public AnalyticsStandInsTest,
                            public ::testing::WithParamInterface<DesignIdCase> {};

TEST_P(GameAnalyticsIdTest, DesignIdsTheServiceCannotTakeAreDropped) {
    IGameAnalytics& ga = GameAnalytics::Current();
    ga.Initialize();
    ga.NewDesignEvent(GetParam().id);
    EXPECT_EQ(Last(AnalyticsService::GameAnalytics).state == StoredEvent::State::Dropped, GetParam().dropped);
}

INSTANTIATE_TEST_SUITE_P(Ids, GameAnalyticsIdTest,
                         ::testing::Values(DesignIdCase{"Blanks", "Button Buy Ability GoldBox", false},
                                           DesignIdCase{"Parts", "a:b:c:d:e", false},
                                           DesignIdCase{"SixParts", "a:b:c:d:e:f", true},
                                           DesignIdCase{"EmptyPart", "a::b", true},
                                           DesignIdCase{"SixtyFour", std::string(64, 'x'), false},
                                           DesignIdCase{"SixtyFive", std::string(65, 'x'), true},
                                           DesignIdCase{"Punctuation", "Won (boss)! Next?", false},
                                           DesignIdCase{"Slash", "a/b", true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnalyticsStandInsTest, GameAnalyticsDropsWhatItCannotTakeAndSaysWhy) {
    IGameAnalytics& ga = GameAnalytics::Current();
    ga.NewDesignEvent("Lobby Loaded");
    EXPECT_EQ(Last(AnalyticsService::GameAnalytics).Warnings(),
              std::vector<std::string>{"GameAnalytics is not initialised yet"});
    ga.SetCustomId("Marlo_1");
    ga.Initialize();
    LogCapture log;
    ga.SetCustomId("Marlo_2");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ignores the custom id \"Marlo_2\""));
    ga.NewDesignEvent("Lobby Loaded");
    EXPECT_EQ(Last(AnalyticsService::GameAnalytics).installId, "Marlo_1");
    EXPECT_EQ(Last(AnalyticsService::GameAnalytics).state, StoredEvent::State::Waiting);

    ga.NewProgressionEvent(GAProgressionStatus::Undefined, {"SoundButton", "Off"}, std::nullopt);
    EXPECT_EQ(Last(AnalyticsService::GameAnalytics).state, StoredEvent::State::Dropped)
        << "the service takes start, complete and fail only";
    ga.NewResourceEvent(GAResourceFlowType::Undefined, "coins", 0.f, "level", "win");
    EXPECT_EQ(Last(AnalyticsService::GameAnalytics).state, StoredEvent::State::Dropped);
    ga.NewResourceEvent(GAResourceFlowType::Sink, "coins", 25.f, "shop", "skin");
    EXPECT_EQ(Last(AnalyticsService::GameAnalytics).event, "Sink:coins:shop:skin");
    EXPECT_EQ(Last(AnalyticsService::GameAnalytics).state, StoredEvent::State::Waiting);
}

TEST_F(AnalyticsStandInsTest, AppsFlyerTakesNamesOfAtMostFortyFiveCharactersAndNothingBeforeItStarts) {
    IAppsFlyer& af = AppsFlyer::Current();
    af.SendEvent("early", {});
    EXPECT_EQ(Last(AnalyticsService::AppsFlyer).Warnings(),
              std::vector<std::string>{"AppsFlyer has not been started"});
    af.InitSdk("", "app", nullptr);
    LogCapture log;
    af.StartSdk();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no developer key"));
    af.InitSdk("key", "app", nullptr);
    af.StartSdk();
    af.SendEvent(std::string(45, 'a'), {});
    EXPECT_EQ(Last(AnalyticsService::AppsFlyer).state, StoredEvent::State::Waiting);
    af.SendEvent(std::string(46, 'a'), {});
    EXPECT_EQ(Last(AnalyticsService::AppsFlyer).state, StoredEvent::State::Dropped);
    EXPECT_FALSE(log.Contains("key\"")) << "the key is never written";
}

TEST_F(AnalyticsStandInsTest, FirebasesCheckCompletesOnAWorkerThreadOnce) {
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<int> calls{0};
    std::atomic<bool> onWorker{false};
    std::atomic<int> status{-1};
    FirebaseAnalytics::Current().CheckAndFixDependenciesAsync([&](FirebaseDependencyStatus s) {
        onWorker = std::this_thread::get_id() != main;
        status = static_cast<int>(s);
        ++calls;
    });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (calls == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(status, static_cast<int>(FirebaseDependencyStatus::Available));

    AnalyticsServiceSettings off;
    off.firebaseAvailable = false;
    analytics().SetSettings(off);
    FirebaseAnalytics::Current().CheckAndFixDependenciesAsync([&](FirebaseDependencyStatus s) {
        status = static_cast<int>(s);
        ++calls;
    });
    while (calls == 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(status, static_cast<int>(FirebaseDependencyStatus::UnavailableMissing));
}

struct AddressCase {
    const char* address;
    bool ok;
};

TEST(CollectorAddressTest, OnlyHttpsOrThisMachinesHttp) {
    const AddressCase cases[] = {
        {"https://collector.example", true},
        {"https://collector.example:8443/ingest/v1", true},
        {"https://127.0.0.1:1", true},
        {"https://[::1]:8443", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:8080/", true},
        {"http://collector.example", false},
        {"ftp://collector.example", false},
        {"collector.example", false},
        {"https://", false},
        {"https://user:secret@collector.example", false},
        {"https://collector.example/?token=1", false},
        {"https://collector.example:0", false},
        {"https://collector.example:65536", false},
        {"https://collector.example:", false},
        {"https://collector example", false},
        {"https://collector.example/a b", false},
        {"https://bad_host!", false},
    };
    for (const AddressCase& c : cases) {
        std::string why;
        EXPECT_EQ(CheckCollectorAddress(c.address, why), c.ok) << c.address << ": " << why;
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << c.address;
        }
    }
}

struct SettingsCase {
    const char* label;
    const char* text;
    // The member the error names; empty when the file is good.
    const char* error;
};

TEST(AnalyticsServiceSettingsTest, EveryMemberIsCheckedAndAMisspeltOneIsNamed) {
    const SettingsCase cases[] = {
        {"Empty", "{}", ""},
        {"All",
         R"({"collector": "https://c.example", "caFile": "ca.pem", "timeoutSeconds": 5, "firebaseAvailable": false})",
         ""},
        {"NoCollector", R"({"collector": ""})", ""},
        {"Misspelt", R"({"colector": "https://c.example"})", "colector: not a setting"},
        {"PlainHttp", R"({"collector": "http://c.example"})", "collector"},
        {"NotText", R"({"collector": 5})", "collector"},
        {"TimeoutLow", R"({"timeoutSeconds": 0.5})", "timeoutSeconds"},
        {"TimeoutKind", R"({"timeoutSeconds": "10"})", "timeoutSeconds"},
        {"Switch", R"({"firebaseAvailable": "yes"})", "firebaseAvailable"},
        {"Array", "[]", "expected an object"},
        {"Broken", "{", "analytics.json"},
    };
    for (const SettingsCase& c : cases) {
        AnalyticsServiceSettings out;
        out.collector = "unchanged";
        std::string error;
        const bool ok = ParseAnalyticsServiceSettings(c.text, "analytics.json", out, error);
        EXPECT_EQ(ok, *c.error == 0) << c.label << ": " << error;
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.label << ": " << error;
            EXPECT_EQ(error.rfind("analytics.json", 0), 0u) << c.label << ": the file is named first";
            EXPECT_EQ(out.collector, "unchanged") << c.label;
        }
    }
}

TEST(AnalyticsServiceSettingsTest, AFileInTheDataFolderGivesTheCollectorAndItsCertificatesNextToIt) {
    TempDir dir;
    {
        std::ofstream(dir.file("analytics.json"))
            << R"({"collector": "https://c.example", "caFile": "ca.pem"})";
    }
    AnalyticsServiceSettings out;
    std::string error;
    bool missing = true;
    ASSERT_TRUE(ReadAnalyticsServiceSettings(dir.file("analytics.json"), out, error, missing)) << error;
    EXPECT_FALSE(missing);
    EXPECT_EQ(out.collector, "https://c.example");
    EXPECT_EQ(out.caFile, dir.file("ca.pem"));
    ASSERT_TRUE(ReadAnalyticsServiceSettings(dir.file("none.json"), out, error, missing));
    EXPECT_TRUE(missing);
    EXPECT_TRUE(out.collector.empty()) << "no file: no collector";
}

TEST_F(AnalyticsStandInsTest, TheReportListsEachServicesEventsWithTheirParametersAndWarnings) {
    IAppsFlyer& af = AppsFlyer::Current();
    af.InitSdk("key", "app", nullptr);
    af.StartSdk();
    for (const char* level : {"0", "1", "1"})
        af.SendEvent("Level Started", {{"Level", level}, {"Monster", "Alien"}});
    FirebaseAnalytics::Current().LogEvent("Level Started", {{"Level", "0", std::nullopt}});
    IGameAnalytics& ga = GameAnalytics::Current();
    ga.Initialize();
    ga.NewProgressionEvent(GAProgressionStatus::Start, {"Level Started", "0", "Alien"}, std::nullopt);
    ga.NewProgressionEvent(GAProgressionStatus::Start, {"Level Started", "1", "Alien"}, std::nullopt);

    const std::string report = AnalyticsReport::Build(analytics().store().All(), "the test");
    const auto has = [&](const std::string& line) { return report.find(line) != std::string::npos; };
    EXPECT_TRUE(has("AppsFlyer: 4 events (0 delivered, 4 waiting, 0 dropped")) << report;
    EXPECT_TRUE(
        has("     3  Level Started\n           1  Level=0, Monster=Alien\n           2  Level=1, "
            "Monster=Alien\n"))
        << report;
    EXPECT_TRUE(
        has("     2  progression Start:Level Started\n           1  progression02=0, progression03=Alien\n"))
        << report;
    EXPECT_TRUE(has("Firebase: 1 event (0 delivered, 0 waiting, 1 dropped")) << report;
    EXPECT_TRUE(
        has("drops Level Started: its name holds characters other than letters, digits and underscores"))
        << report;
}

TEST(AnalyticsReportTest, AFolderWithNoStoreSaysNothingWasReceived) {
    TempDir dir;
    std::string report, error;
    ASSERT_TRUE(AnalyticsReport::BuildForFolder(dir.path().string(), report, error)) << error;
    EXPECT_NE(report.find("No analytics events received"), std::string::npos);
    { std::ofstream(dir.file("analytics.db")) << "text"; }
    EXPECT_FALSE(AnalyticsReport::BuildForFolder(dir.path().string(), report, error));
    EXPECT_NE(error.find("analytics.db"), std::string::npos) << error;
}

}  // namespace
