// Each source turns the hub's calls into its service's calls: AppsFlyer's event names and
// attribution parameters, GameAnalytics' flows, progressions and design values, Firebase's
// events after its dependency check (and none before). The install id they share.
#include <gtest/gtest.h>

#include "AnalyticsFakes.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/AppsFlyerSource.h"
#include "analytics/AttributionParameters.h"
#include "analytics/DesignEventSender.h"
#include "analytics/FirebaseAnalyticsSource.h"
#include "analytics/GameAnalyticsSource.h"
#include "contracts/MarloID.h"
#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Screen.h"

namespace {

using Calls = std::vector<std::string>;

// Drives the analytics hub and its AppsFlyer, GameAnalytics and Firebase sources against fakes
// that write each service call down as text, then compares those texts. The fixture puts fixed
// device values, an in-memory save and the fakes in place; MakeHub then builds the hub and sources
// on one object and ticks once so that they start. Firebase needs a further step: until a test
// calls firebase.Complete, its source drops what it is given. Records enter through
// AnalyticsManager::Instance and come out in the fakes' lists, in the order they were made.
class AnalyticsSourcesTest : public ::testing::Test {
protected:
    // The engine is a member with an initializer, so it exists before this runs; the save, the
    // device values and the fakes must be in place before a test builds components that look them
    // up.
    void SetUp() override {
        settings.OpenInMemory();
        Settings::SetCurrent(&settings);
        Device::Overrides o;
        // The raw identifier shows up in two forms: "Marlo_dev42" as the stored install id, and
        // plain "dev42" as gamer_id in the attribution parameters.
        o.uniqueIdentifier = "dev42";
        o.model = "Pixel 7 (Google)";
        o.language = "German";
        o.platform = "Android";
        o.addresses = std::vector<Device::NetworkAddress>{{"lo", 4, "127.0.0.1"},
                                                          {"wlan0", 6, "fe80::1"},
                                                          {"wlan0", 4, "192.168.1.20"},
                                                          {"rmnet0", 6, "2001:db8::2"}};
        // Links are noted in opened instead of being opened. The lambda holds this, so the
        // overrides must be cleared before the fixture goes.
        o.urlOpener = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        Device::SetOverrides(std::move(o));
        CurrentServices().Register<IGameAnalytics>(&ga);
        CurrentServices().Register<IAppsFlyer>(&af);
        CurrentServices().Register<IFirebaseAnalytics>(&firebase);
    }
    void TearDown() override {
        // The engine goes first, while the save, the overrides and the fakes that its components
        // may use are still there. Left to the destructors, the fakes would go before the engine,
        // since they are declared after it.
        engine.reset();
        Device::ClearOverrides();
        Settings::SetCurrent(nullptr);
    }
    // The hub with the three real sources, started.
    AnalyticsManager* MakeHub() {
        {
            // The fields of appsFlyer are set inside the scope, before the tick that starts the
            // sources; a key set after that tick would come too late for InitSdk.
            BuildScope scope;
            GameObject* go = GameObject::Create("AnalyticsManager");
            hub = go->AddComponent<AnalyticsManager>();
            appsFlyer = go->AddComponent<AppsFlyerSource>();
            appsFlyer->devKey = "key1";
            appsFlyer->appID = "com.example.app";
            appsFlyer->getConversionData = true;
            go->AddComponent<GameAnalyticsSource>();
            firebaseSource = go->AddComponent<FirebaseAnalyticsSource>();
        }
        engine->Tick(1.f / 60.f);
        // The start-up calls are thrown away so that tests can count from af.calls[0]. The
        // Firebase fake is left as it is, with its dependency check still pending.
        af.calls.clear();
        ga.calls.clear();
        return hub;
    }

    Settings settings;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    FakeGameAnalytics ga;
    FakeAppsFlyer af;
    FakeFirebase firebase;
    std::vector<std::string> opened;
    // These three stay null until MakeHub runs. They are plain pointers to components the fixture
    // does not own, so they must not be used once their object is destroyed.
    AnalyticsManager* hub = nullptr;
    AppsFlyerSource* appsFlyer = nullptr;
    FirebaseAnalyticsSource* firebaseSource = nullptr;
};

// Reading the id is what creates it: the key is absent before the first Value() and present after
// it. The second Value() must come from the save, since the device now answers "another".
TEST_F(AnalyticsSourcesTest, TheInstallIdIsMadeOnceAndKeptWhateverTheDeviceSaysLater) {
    EXPECT_FALSE(settings.HasKey("MarloID"));
    EXPECT_EQ(MarloID::Value(), "Marlo_dev42");
    EXPECT_EQ(settings.GetString("MarloID"), "Marlo_dev42");
    Device::Overrides o;
    o.uniqueIdentifier = "another";
    Device::SetOverrides(std::move(o));
    EXPECT_EQ(MarloID::Value(), "Marlo_dev42");
}

TEST_F(AnalyticsSourcesTest, EachServiceStartsUnderTheInstallIdInItsOrder) {
    {
        // Built by hand because MakeHub clears the very calls this test compares, and does not
        // turn isDebug on.
        BuildScope scope;
        GameObject* go = GameObject::Create("AnalyticsManager");
        go->AddComponent<AnalyticsManager>();
        auto* source = go->AddComponent<AppsFlyerSource>();
        source->devKey = "key1";
        source->appID = "com.example.app";
        source->isDebug = true;
        source->getConversionData = true;
        go->AddComponent<GameAnalyticsSource>();
        go->AddComponent<FirebaseAnalyticsSource>();
    }
    engine->Tick(1.f / 60.f);
    // The order matters as much as the content: the customer id has to be set before StartSdk, and
    // likewise the custom id before Initialize. "receiver" is there because getConversionData is
    // true.
    EXPECT_EQ(af.calls, (Calls{"SetIsDebug(1)", "InitSdk(key1,com.example.app,receiver)",
                               "SetCustomerUserId(Marlo_dev42)", "StartSdk()"}));
    EXPECT_EQ(ga.calls, (Calls{"SetCustomId(Marlo_dev42)", "Initialize()"}));
    EXPECT_TRUE(firebase.pending) << "the dependency check was asked for";
}

TEST_F(AnalyticsSourcesTest, WithoutConversionDataAppsFlyerGetsNoReceiver) {
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("AnalyticsManager");
        go->AddComponent<AnalyticsManager>();
        go->AddComponent<AppsFlyerSource>()->devKey = "key1";
    }
    engine->Tick(1.f / 60.f);
    // Index 1 is InitSdk, after SetIsDebug. The empty middle part is the appID this test leaves
    // unset, and "none" stands where a receiver would be.
    EXPECT_EQ(af.calls[1], "InitSdk(key1,,none)");
}

TEST_F(AnalyticsSourcesTest, OnTheIPhoneGameAnalyticsStartsOnceTheTrackingPromptIsAnswered) {
    Device::Overrides o;
    o.platform = "IPhonePlayer";
    // The platform is changed before the source is built and started, because the start is where
    // the source decides whether to wait for the prompt.
    Device::SetOverrides(std::move(o));
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("AnalyticsManager");
        go->AddComponent<AnalyticsManager>();
        go->AddComponent<GameAnalyticsSource>();
    }
    engine->Tick(1.f / 60.f);
    EXPECT_FALSE(ga.initialized);
    // An ASSERT, since the next line calls the stored callback and the test cannot go on without
    // one.
    ASSERT_TRUE(ga.pendingAuthorization);
    // Denied is the answer least likely to let a start through, so it shows that the source waits
    // for an answer and not for consent.
    ga.pendingAuthorization(GATrackingAuthorization::Denied);
    EXPECT_TRUE(ga.initialized) << "whatever the answer";
}

// One signed amount takes three shapes. GameAnalytics gets a direction and a size without sign:
// -25 becomes Sink 25, 100 becomes Source 100, and 0 becomes Undefined 0. AppsFlyer and Firebase
// keep the sign.
TEST_F(AnalyticsSourcesTest, ASpendOfTwentyFiveIsASinkOfTwentyFiveAndMinusTwentyFiveToAppsFlyer) {
    MakeHub();
    // Without this, the Firebase source would drop the three records and firebase.calls[0] would
    // not exist.
    firebase.Complete(FirebaseDependencyStatus::Available);
    AnalyticsManager::Instance->RecordResourceEvent("coins", -25.f, "shop", "skin_3");
    AnalyticsManager::Instance->RecordResourceEvent("coins", 100.f, "level", "win");
    AnalyticsManager::Instance->RecordResourceEvent("coins", 0.f, "level", "none");
    EXPECT_EQ(ga.Only("Resource"),
              (Calls{"Resource(Sink,coins,25,shop,skin_3)", "Resource(Source,coins,100,level,win)",
                     "Resource(Undefined,coins,0,level,none)"}));
    EXPECT_EQ(af.calls[0],
              "SendEvent(resourceChange,{currency=coins,amount=-25,itemType=shop,itemId=skin_3})");
    EXPECT_EQ(af.calls[1], "SendEvent(resourceChange,{currency=coins,amount=100,itemType=level,itemId=win})");
    // The fake marks numeric values with "#", which tells #-25 here from the plain text -25 that
    // AppsFlyer gets.
    EXPECT_EQ(firebase.calls[0],
              "LogEvent(ResourceChanged,{currency=coins,amount=#-25,itemType=shop,itemId=skin_3})")
        << "Firebase takes the amount as a number";
}

// AppsFlyer carries the progression's name in the event name, with "Reached" added. Firebase uses
// the fixed event level_start and appends the name as progression01 after the caller's own
// parameters.
TEST_F(AnalyticsSourcesTest, AProgressionNamedLevel1ReachesAppsFlyerAsLevel1Reached) {
    MakeHub();
    firebase.Complete(FirebaseDependencyStatus::Available);
    AnalyticsManager::Instance->RecordProgressionEvent("Level1", EventParams{{"progression02", "boss"}});
    EXPECT_EQ(af.calls, Calls{"SendEvent(Level1Reached,{progression02=boss})"});
    EXPECT_EQ(firebase.calls, Calls{"LogEvent(level_start,{progression02=boss,progression01=Level1})"});
    // With no parameters at all, AppsFlyer gets an empty set, while Firebase still gets
    // progression01.
    AnalyticsManager::Instance->RecordProgressionEvent("Level2");
    EXPECT_EQ(af.calls.back(), "SendEvent(Level2Reached,{})");
    EXPECT_EQ(firebase.calls.back(), "LogEvent(level_start,{progression01=Level2})");
}

// One row of the table below. The label becomes part of the test's name, so GoogleTest needs it to
// be unique and made of letters and digits only.
struct ProgressionCase {
    const char* label;
    EventParams params;
    std::string expected;
};

// Adds the row parameter to the fixture, so that TEST_P bodies can use MakeHub and the fakes as
// the plain tests do.
class GameAnalyticsProgressionTest : public AnalyticsSourcesTest,
                                     public ::testing::WithParamInterface<ProgressionCase> {};

TEST_P(GameAnalyticsProgressionTest, ScoreAndPartsChooseTheProgressionSent) {
    MakeHub();
    // The last argument names GameAnalytics as the one source to receive the event.
    AnalyticsManager::Instance->RecordProgressionEvent("World", GetParam().params,
                                                       {AnalyticsSourceType::GameAnalytics});
    EXPECT_EQ(ga.Only("Progression"), Calls{GetParam().expected});
}

// The parts build on each other: progression03 counts only when progression02 is there, so {03=c}
// alone sends just World, and with score 7 it sends World,score=7. Empty texts count as absent. A
// score is rounded, 7.6 to 8, and one that is no number, such as "many", is left out while the
// progression still goes.
INSTANTIATE_TEST_SUITE_P(
    Table, GameAnalyticsProgressionTest,
    ::testing::Values(
        ProgressionCase{"Nothing", {}, "Progression(Complete,World)"},
        ProgressionCase{"ThirdAlone", {{"progression03", "c"}}, "Progression(Complete,World)"},
        ProgressionCase{"Second", {{"progression02", "b"}}, "Progression(Complete,World,b)"},
        ProgressionCase{
            "Both", {{"progression02", "b"}, {"progression03", "c"}}, "Progression(Complete,World,b,c)"},
        ProgressionCase{
            "Score", {{"score", "7"}, {"progression03", "c"}}, "Progression(Complete,World,score=7)"},
        ProgressionCase{
            "ScoreSecond", {{"score", "7"}, {"progression02", "b"}}, "Progression(Complete,World,b,score=7)"},
        ProgressionCase{"ScoreBoth",
                        {{"score", "7"}, {"progression02", "b"}, {"progression03", "c"}},
                        "Progression(Complete,World,b,c,score=7)"},
        ProgressionCase{"EmptyTexts", {{"score", ""}, {"progression02", ""}}, "Progression(Complete,World)"},
        ProgressionCase{"FractionScore", {{"score", "7.6"}}, "Progression(Complete,World,score=8)"},
        ProgressionCase{"NoNumber", {{"score", "many"}}, "Progression(Complete,World)"}),
    [](const auto& info) { return std::string(info.param.label); });

// Only the key eventValue supplies the value. "3" is sent as 3; a different key, an empty text or
// no parameters send the event without a value; "2.5" is rounded to 3 and a warning names both the
// text and the event.
TEST_F(AnalyticsSourcesTest, ADesignEventCarriesItsValueToGameAnalyticsOnlyAsAWholeNumber) {
    MakeHub();
    LogCapture log;
    AnalyticsManager::Instance->RecordDesignEvent("Tutorial", EventParams{{"eventValue", "3"}});
    AnalyticsManager::Instance->RecordDesignEvent("Tutorial", EventParams{{"Level", "2"}});
    AnalyticsManager::Instance->RecordDesignEvent("Tutorial", EventParams{{"eventValue", ""}});
    AnalyticsManager::Instance->RecordDesignEvent("Tutorial", EventParams{{"eventValue", "2.5"}});
    AnalyticsManager::Instance->RecordDesignEvent("Tutorial");
    EXPECT_EQ(ga.Only("Design"), (Calls{"Design(Tutorial,3)", "Design(Tutorial)", "Design(Tutorial)",
                                        "Design(Tutorial,3)", "Design(Tutorial)"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"2.5\" of \"Tutorial\" is no whole number; 3 is sent"));
    // AppsFlyer gets one call for each of the five records, in order, so index 0 is the first and
    // index 4 the one without parameters.
    EXPECT_EQ(af.calls[0], "SendEvent(Tutorial,{eventValue=3})");
    EXPECT_EQ(af.calls[4], "SendEvent(Tutorial,{})");
}

// The names differ in case and shape: "error" with a message parameter for AppsFlyer, a severity
// and a text for GameAnalytics, and "Error" with a capital for Firebase. The comparisons are
// exact, so a change of case fails.
TEST_F(AnalyticsSourcesTest, ErrorsGoToEachServiceUnderItsOwnName) {
    MakeHub();
    firebase.Complete(FirebaseDependencyStatus::Available);
    AnalyticsManager::Instance->RecordErrorEvent("save failed");
    EXPECT_EQ(af.calls, Calls{"SendEvent(error,{message=save failed})"});
    EXPECT_EQ(ga.Only("Error"), Calls{"Error(error,save failed)"});
    EXPECT_EQ(firebase.calls, Calls{"LogEvent(Error,{message=save failed})"});
}

TEST_F(AnalyticsSourcesTest, ADesignEventBeforeFirebasesCheckReachesTheOthersButNotFirebase) {
    MakeHub();
    LogCapture log;
    // One record of each kind goes in before the check completes, as each takes its own path
    // through the Firebase source and each must be held back.
    AnalyticsManager::Instance->RecordDesignEvent("Game Started", EventParams{{"Days since install", "D0"}});
    AnalyticsManager::Instance->RecordCrossPromoImpression("app", "c1");
    AnalyticsManager::Instance->RecordResourceEvent("coins", 5.f, "a", "b");
    AnalyticsManager::Instance->RecordProgressionEvent("Level1");
    AnalyticsManager::Instance->RecordErrorEvent("e");
    EXPECT_EQ(af.calls[0], "SendEvent(Game Started,{Days since install=D0})");
    EXPECT_EQ(ga.Only("Design"), Calls{"Design(Game Started)"});
    EXPECT_TRUE(firebase.calls.empty()) << "dropped: the check has not completed";
    EXPECT_FALSE(firebaseSource->initialized());

    firebase.Complete(FirebaseDependencyStatus::Available);
    EXPECT_TRUE(firebaseSource->initialized());
    // The user id is set as part of the completion itself, without waiting for a frame; only the
    // log line waits for the next tick.
    EXPECT_EQ(firebase.UserId(), "Marlo_dev42");
    EXPECT_FALSE(log.Contains("Firebase initialized successfully"))
        << "the worker hands its line to the frame";
    engine->Tick(1.f / 60.f);
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Firebase initialized successfully"));

    AnalyticsManager::Instance->RecordDesignEvent("Level Started",
                                                  EventParams{{"Level", "0"}, {"Monster", "Alien"}});
    AnalyticsManager::Instance->RecordCrossPromoImpression("app", "c1");
    AnalyticsManager::Instance->AttributeAndOpenStore("app", "c1");
    // The whole list is compared, so it also proves that the five earlier records were dropped for
    // good and not replayed once Firebase became available.
    EXPECT_EQ(firebase.calls, (Calls{"LogEvent(Level Started,{Level=0,Monster=Alien})",
                                     "LogEvent(view_promotion,{appId=app,creativeId=c1})",
                                     "LogEvent(select_promotion,{appId=app,creativeId=c1})"}));
}

// A failed check leaves no user id and no events, and the error line is looked for only after a
// tick.
TEST_F(AnalyticsSourcesTest, AFailedCheckLeavesFirebaseSilentForTheRun) {
    MakeHub();
    LogCapture log;
    firebase.Complete(FirebaseDependencyStatus::UnavailableOther);
    engine->Tick(1.f / 60.f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error initializing Firebase"));
    AnalyticsManager::Instance->RecordDesignEvent("Level Started");
    EXPECT_TRUE(firebase.calls.empty());
    EXPECT_EQ(firebase.UserId(), "");
}

TEST_F(AnalyticsSourcesTest, ACheckThatCompletesAfterTheSourceIsGoneTouchesNothingOfIt) {
    MakeHub();
    // The tick after Destroy lets the removal take effect, so that the completion below arrives
    // with the source gone. From here on hub, appsFlyer and firebaseSource point at nothing
    // usable.
    Destroy(&hub->gameObject());
    engine->Tick(1.f / 60.f);
    firebase.Complete(FirebaseDependencyStatus::Available);
    engine->Tick(1.f / 60.f);
    // The completion still sets the user id, which needs the service and the install id but not
    // the source.
    EXPECT_EQ(firebase.UserId(), "Marlo_dev42");
}

TEST_F(AnalyticsSourcesTest, AttributionParametersAreBuiltInTheirOrder) {
    // Taller than wide, so the orientation is Portrait; 960 by 540 further down gives
    // LandscapeLeft.
    Screen::SetSize(540, 960);
    const EventParams p = AttributionParameters::Build("creative-7");
    // The parameters are compared as an ordered list, so moving one fails the test. The
    // orientation has to stay last for the back() check below.
    EXPECT_EQ(p, (EventParams{{"af_siteid", Device::BundleIdentifier()},
                              {"af_ad_id", "creative-7"},
                              {"gamer_id", "dev42"},
                              {"af_model", "Pixel 7 (Google)"},
                              {"af_channel", "marlo_xpromo"},
                              {"af_os", "Android"},
                              {"advanced_privacy", "true"},
                              {"af_click_lookback", "7d"},
                              {"af_lang", "German"},
                              {"af_ip", "192.168.1.20"},
                              {"af_ad_orientation", "Portrait"}}));
    Screen::SetSize(960, 540);
    EXPECT_EQ(AttributionParameters::Build("c").back().second, "LandscapeLeft");
    // The screen size is not part of the fixture and TearDown does not restore it, so the test
    // does so itself.
    Screen::Reset();
}

// Needs no fixture, as LastIPv4 works only on the list it is given. An IPv6 entry after the last
// IPv4 one is skipped; a list without IPv4, or an empty one, gives an empty text.
TEST(AttributionAddressTest, TheLastIPv4AddressWinsAndNoneIsEmpty) {
    using A = Device::NetworkAddress;
    EXPECT_EQ(AttributionParameters::LastIPv4(
                  {A{"lo", 4, "127.0.0.1"}, A{"eth0", 4, "10.0.0.5"}, A{"eth0", 6, "::5"}}),
              "10.0.0.5");
    EXPECT_EQ(AttributionParameters::LastIPv4({A{"eth0", 6, "::5"}}), "");
    EXPECT_EQ(AttributionParameters::LastIPv4({}), "");
}

TEST_F(AnalyticsSourcesTest, ACrossPromotionClickIsAttributedAndItsStoreLinkOpened) {
    MakeHub();
    AnalyticsManager::Instance->RecordCrossPromoImpression("com.other.game", "c9");
    AnalyticsManager::Instance->AttributeAndOpenStore("com.other.game", "c9");
    // An ASSERT, because both entries are indexed below.
    ASSERT_EQ(af.calls.size(), 2u);
    // The expected text comes from the same Build the source is to use. This checks that the
    // parameters are passed on whole; their content is checked in the test of their order.
    const std::string params = Written(AttributionParameters::Build("c9"));
    EXPECT_EQ(af.calls[0],
              "RecordCrossPromoteImpression(com.other.game," + Device::CompanyName() + "," + params + ")");
    EXPECT_EQ(af.calls[1],
              "AttributeAndOpenStore(com.other.game," + Device::CompanyName() + "," + params + ")");
    // Exactly one link is opened, the one the AppsFlyer fake supplies, so the impression before it
    // must open none.
    EXPECT_EQ(opened, std::vector<std::string>{af.storeLink});
    EXPECT_TRUE(ga.Only("Design").empty()) << "GameAnalytics has no part in cross-promotion";
}

TEST_F(AnalyticsSourcesTest, ADesignEventSenderSendsItsValueInTheInvariantForm) {
    MakeHub();
    auto* sender = GameObject::Create("Button")->AddComponent<DesignEventSender>();
    sender->eventId = "Tutorial Step";
    sender->eventValue = 2.5f;
    sender->Send();
    sender->eventValue = -25.f;
    sender->Send();
    // The float becomes text with a decimal point and no padding: 2.5 gives "2.5" and -25 gives
    // "-25", not "-25.000000".
    EXPECT_EQ(af.calls, (Calls{"SendEvent(Tutorial Step,{eventValue=2.5})",
                               "SendEvent(Tutorial Step,{eventValue=-25})"}));
}

}  // namespace
