// Remote settings: how each remote text becomes a setting, when values are taken, and
// that every taking tells the subscribers.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "offers/RemoteConfigManager.h"
#include "platform/core/Core.h"
#include "platform/sdk/GameAnalyticsRemoteConfig.h"
#include "support/FakeRemoteConfig.h"
#include "support/TestSupport.h"

namespace {

// Drives a real settings manager through a fake remote service and checks both the settings it
// ends up with and how often it announces them. A test makes a manager, steps the engine so that
// it starts, then delivers values and reads the fields. The fixture's own subscription counts the
// announcements in received. The last test takes the fake away and reads a file through the
// desktop service instead.
class RemoteConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameAnalyticsRemoteConfig::SetCurrent(&remote);
        // The event belongs to the class and not to one manager, so it can be subscribed to before
        // a manager exists and counts announcements from whichever one speaks.
        token = RemoteConfigManager::RemoteConfigRecieved.Subscribe([this] { ++received; });
    }
    void TearDown() override {
        token.Reset();
        // The engine goes while the fake is still current, so objects being destroyed can still
        // reach the service. Only then is the global pointer cleared, before the fake itself ends
        // with the fixture.
        engine.reset();
        GameAnalyticsRemoteConfig::SetCurrent(nullptr);
    }
    // The manager has not started when this returns. Tests step the engine for that, and may check
    // or change things in between.
    RemoteConfigManager* MakeManager() {
        return GameObject::Create("RemoteConfig")->AddComponent<RemoteConfigManager>();
    }

    // Declared before the engine, so it is destroyed after it.
    FakeRemoteConfig remote;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    int received = 0;
    Subscription token;
};

TEST_F(RemoteConfigManagerTest, RemoteTextsBecomeSettings) {
    // A positive first_inter is stored one lower: "3" gives 2 and " 7 " gives 6. Zero and negative
    // numbers stay as they are, so "-2" gives -2 and the smallest 32-bit number does not overflow.
    // Text that is not a whole 32-bit number gives 0. The camera and arena texts must match
    // exactly, case and spaces included.
    struct Case {
        std::map<std::string, std::string> values;
        int32_t firstInter;
        const char* camera;
        PVPArenaMode mode;
    } cases[] = {
        {{}, 0, "high", PVPArenaMode::None},  // every key absent: the service's defaults
        {{{"first_inter", "1"}, {"camera", "low"}, {"pvp_arena", "reward"}}, 0, "low", PVPArenaMode::Reward},
        {{{"first_inter", "3"}, {"camera", "high"}, {"pvp_arena", "timer"}}, 2, "high", PVPArenaMode::Timer},
        {{{"first_inter", "0"}, {"camera", "LOW"}, {"pvp_arena", "Timer"}}, 0, "high", PVPArenaMode::None},
        {{{"first_inter", "-2"}, {"camera", ""}, {"pvp_arena", "none"}}, -2, "high", PVPArenaMode::None},
        {{{"first_inter", "abc"}, {"camera", " low"}, {"pvp_arena", "REWARD"}},
         0,
         "high",
         PVPArenaMode::None},
        {{{"first_inter", "default"}}, 0, "high", PVPArenaMode::None},
        {{{"first_inter", " 7 "}}, 6, "high", PVPArenaMode::None},
        {{{"first_inter", "+4"}}, 3, "high", PVPArenaMode::None},
        {{{"first_inter", "3.0"}}, 0, "high", PVPArenaMode::None},
        {{{"first_inter", "2x"}}, 0, "high", PVPArenaMode::None},
        {{{"first_inter", ""}}, 0, "high", PVPArenaMode::None},
        {{{"first_inter", "2147483647"}}, 2147483646, "high", PVPArenaMode::None},
        {{{"first_inter", "2147483648"}}, 0, "high", PVPArenaMode::None},  // beyond 32 bits
        {{{"first_inter", "-2147483648"}}, INT32_MIN, "high", PVPArenaMode::None},
    };
    // One manager takes all the cases in turn, so a bad text must bring back the default and not
    // keep the last value: "Timer" straight after "timer" gives None.
    RemoteConfigManager* m = MakeManager();
    engine->StepFrames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.values));
        remote.Deliver(c.values);
        EXPECT_EQ(m->FirstInterLevel, c.firstInter);
        EXPECT_EQ(m->CameraPos, c.camera);
        EXPECT_EQ(m->PvpArenaMode, c.mode);
    }
}

TEST_F(RemoteConfigManagerTest, InitialSettingsHoldUntilValuesArrive) {
    remote.values = {{"first_inter", "5"}, {"camera", "low"}, {"pvp_arena", "timer"}};  // not ready yet
    RemoteConfigManager* m = MakeManager();
    // Many frames pass to show that values which are present but not ready are not picked up by
    // waiting.
    engine->StepFrames(10);
    EXPECT_EQ(m->FirstInterLevel, 0);
    EXPECT_EQ(m->CameraPos, "high");
    EXPECT_EQ(m->PvpArenaMode, PVPArenaMode::None);
    EXPECT_FALSE(m->_remoteConfigSaved);
    EXPECT_EQ(received, 0);

    // Delivers the very same values, so the delivery alone makes the difference: "5" now becomes
    // 4.
    remote.Deliver(remote.values);
    EXPECT_EQ(m->FirstInterLevel, 4);
    EXPECT_TRUE(m->_remoteConfigSaved);
    EXPECT_EQ(received, 1);
}

TEST_F(RemoteConfigManagerTest, ValuesReadyBeforeStartAreTakenAtStart) {
    remote.ready = true;
    remote.values = {{"camera", "low"}};
    RemoteConfigManager* m = MakeManager();
    EXPECT_EQ(m->CameraPos, "high") << "not before start";
    engine->StepFrames(1);
    EXPECT_EQ(m->CameraPos, "low");
    EXPECT_EQ(received, 1);
    // More frames must not take the ready values a second time.
    engine->StepFrames(5);
    EXPECT_EQ(received, 1);
}

TEST_F(RemoteConfigManagerTest, EveryNotificationRetakesAndTellsSubscribers) {
    RemoteConfigManager* m = MakeManager();
    engine->StepFrames(1);
    remote.Deliver({{"pvp_arena", "timer"}});
    PVPArenaMode seen = PVPArenaMode::None;
    // Reads the setting from inside the callback, which proves that the new values are stored
    // before subscribers are told.
    auto t = RemoteConfigManager::RemoteConfigRecieved.Subscribe([&] { seen = m->PvpArenaMode; });
    remote.Deliver({{"pvp_arena", "reward"}});
    EXPECT_EQ(seen, PVPArenaMode::Reward) << "subscribers read the new values";
    EXPECT_EQ(received, 2);
}

TEST_F(RemoteConfigManagerTest, DisabledManagerIgnoresNotifications) {
    RemoteConfigManager* m = MakeManager();
    engine->StepFrames(1);
    m->SetEnabled(false);
    remote.Deliver({{"camera", "low"}});
    EXPECT_EQ(m->CameraPos, "high");
    EXPECT_EQ(received, 0);
    // The delivery missed while disabled is not announced later, so the count reaches 1 with the
    // next delivery. A doubled subscription would make it 2.
    m->SetEnabled(true);
    remote.Deliver({{"camera", "low"}});
    EXPECT_EQ(received, 1) << "subscribed once after re-enabling";
}

TEST_F(RemoteConfigManagerTest, FirstManagerKeepsTheRun) {
    RemoteConfigManager* first = MakeManager();
    // Held by Ref because the second manager is destroyed within the frame, and a Ref can then be
    // tested as empty where a plain pointer could not.
    Ref<RemoteConfigManager> second = MakeManager();
    engine->StepFrames(1);
    EXPECT_EQ(RemoteConfigManager::Instance, first);
    EXPECT_FALSE(second);
    remote.Deliver({{"first_inter", "2"}});
    EXPECT_EQ(received, 1) << "only the surviving manager answers";
}

TEST_F(RemoteConfigManagerTest, DesktopFileReachesTheSettings) {
    // With no fake in place, the manager falls back on the desktop service, which reads the file
    // written below.
    GameAnalyticsRemoteConfig::SetCurrent(nullptr);
    TempDir dir;
    {
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the service looks for it.
        std::ofstream(dir.file("remote_config.json"))
            << R"({"first_inter": 3, "camera": "low", "pvp_arena": "timer"})";
    }
    engine->GetSystem<DesktopRemoteConfig>().SetDataFolder(dir.path().string());
    RemoteConfigManager* m = MakeManager();
    engine->StepFrames(2);
    // The number 3 in the file follows the same rule as the text "3" and gives 2.
    EXPECT_EQ(m->FirstInterLevel, 2);
    EXPECT_EQ(m->CameraPos, "low");
    EXPECT_EQ(m->PvpArenaMode, PVPArenaMode::Timer);
    EXPECT_EQ(received, 1);
}

}  // namespace
