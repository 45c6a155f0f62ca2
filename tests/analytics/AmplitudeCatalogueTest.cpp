// The event catalogue: every event under its name with the parameters of its shape in
// order, the progression it sends GameAnalytics, the days since install counted from the
// first start on the device, and the run's start one frame after the catalogue's.
#include <gtest/gtest.h>

#include <functional>

#include "AnalyticsFakes.h"
#include "analytics/AmplitudeCatalogue.h"
#include "analytics/AnalyticsManager.h"
#include "platform/device/Device.h"
#include "support/GameFixture.h"

namespace {

using Calls = std::vector<std::string>;
// An hour in the unit of the catalogue's own clock, built from its TicksPerSecond, so an offset
// such as 30 * kHour can be added straight onto kFirstStart.
constexpr std::int64_t kHour = 3600 * AmplitudeCatalogue::TicksPerSecond;
// A Monday morning in 2024, as a tick count.
constexpr std::int64_t kFirstStart = 638'500'000'000'000'000;

// An event sent here leaves two traces: the design line, which passes through the hub into
// `design`, and the progression, which the catalogue sends to `ga`. The tests read both. The
// catalogue takes its time from `now`, and its level number follows `data->countCloseLevels`.
class AmplitudeCatalogueTest : public GameFixture {
protected:
    // The fake service is registered before a test can make a catalogue, because a catalogue sets
    // its custom id and initialises GameAnalytics as soon as it is created, before a frame has
    // run.
    void SetUp() override {
        GameFixture::SetUp();
        CurrentServices().Register<IGameAnalytics>(&ga);
        data = MakeGameData();
        {
            // The scope holds back the waking of the new components until the closing brace, so
            // the source already has its log by then. The hub itself starts at the next frame.
            BuildScope scope;
            GameObject* go = GameObject::Create("AnalyticsManager");
            go->AddComponent<AnalyticsManager>();
            auto* source = go->AddComponent<RecordingSource>();
            // The source keeps its default type, AppsFlyer, which is why the design lines expected
            // below begin with "AppsFlyer.". Without a log the source would drop its calls
            // silently.
            source->log = &design;
        }
    }
    // A catalogue on the test's clock (set before it wakes, as a scene sets its fields).
    AmplitudeCatalogue* MakeCatalogue() {
        // The catalogue wakes when this scope ends, which is after the clock is set but before the
        // caller gets the pointer. A test can therefore read startTime and the stored first start
        // without running a frame.
        BuildScope scope;
        auto* c = GameObject::Create("AmplitudeManager")->AddComponent<AmplitudeCatalogue>();
        // The lambda reads the fixture's `now` at each call, so a test moves the time for a
        // catalogue that is already running by assigning a new value.
        c->localNow = [this] { return now; };
        return c;
    }
    // The catalogue started, its run-start event sent, the records cleared.
    AmplitudeCatalogue* Started() {
        // Two frames are needed: the first starts the catalogue and the second sends Game Started.
        // The records are cleared after both, since clearing after the first would leave Game
        // Started at the front of what a test compares.
        AmplitudeCatalogue* c = MakeCatalogue();
        Frame();
        Frame();
        design.clear();
        ga.calls.clear();
        return c;
    }
    // The design events the hub's source heard (not its start).
    Calls Designs() const {
        // The source also writes its "AppsFlyer.Init()" line into the same log. Looking for
        // ".RecordDesignEvent(" anywhere in the line leaves that out whatever type name stands in
        // front.
        Calls out;
        for (const std::string& d : design)
            if (d.find(".RecordDesignEvent(") != std::string::npos) out.push_back(d);
        return out;
    }
    // An empty log gives an empty string, because back() on an empty vector is undefined; a
    // missing event then shows up as an ordinary mismatch. This reads the unfiltered log, so
    // before the first event it can return the Init line.
    std::string LastDesign() const { return design.empty() ? "" : design.back(); }
    std::string LastProgression() const {
        const Calls p = ga.Only("Progression");
        return p.empty() ? "" : p.back();
    }

    // Registered by its address, so the catalogue writes into the same object the tests read and
    // clear.
    FakeGameAnalytics ga;
    Calls design;
    GameData* data = nullptr;
    // Starts at kFirstStart, so the first catalogue of a test records that value and counts zero
    // days from it.
    std::int64_t now = kFirstStart;
};

// `design` holds just the text between "RecordDesignEvent(" and its closing bracket, while
// `progression` holds the whole recorded line. The label becomes part of the gtest name, so it has
// to be unique and keep to letters, digits and underscores.
struct ShapeCase {
    const char* label;
    std::function<void(AmplitudeManager&)> send;
    std::string design;
    std::string progression;
};

class CatalogueShapeTest : public AmplitudeCatalogueTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(CatalogueShapeTest, EachShapeSendsItsParametersInOrderAndItsProgression) {
    Started();
    // Set after the start and away from its default of 0, so a level of 3 in the text shows that
    // the count was read when the event was sent, and a level of 4 shows that the event added one.
    data->countCloseLevels = 3;
    GetParam().send(*AmplitudeManager::Instance);
    // Comparing the whole list, not one entry, also proves that the call sent exactly one design
    // event; the next line does the same for the progression.
    EXPECT_EQ(design, Calls{"AppsFlyer.RecordDesignEvent(" + GetParam().design + ")"});
    EXPECT_EQ(ga.Only("Progression"), Calls{GetParam().progression});
}

using A = AmplitudeManager;
INSTANTIATE_TEST_SUITE_P(
    Shapes, CatalogueShapeTest,
    ::testing::Values(
        ShapeCase{"A", [](A& a) { a.Lobby_Loaded(); },
                  "Lobby Loaded,{Level=3,Monster=Alien,Days since install=D0}",
                  "Progression(Start,Lobby Loaded,3,Alien)"},
        ShapeCase{"B", [](A& a) { a.OnLevelFailed("Water"); },
                  "Level Failed,{Level=3,Monster=Alien,reason=Water,Days since install=D0}",
                  "Progression(Start,Level Failed,3,Alien)"},
        ShapeCase{"C_Coins", [](A& a) { a.Button_DamageUpgrade(true); },
                  "Button DamageUpgrade,{Level=3,Monster=Alien,Price=Coins,Days since install=D0}",
                  "Progression(Start,Button DamageUpgrade,3,Alien_Coins)"},
        ShapeCase{"C_Video", [](A& a) { a.Button_SpeedUpgrade(false); },
                  "Button SpeedUpgrade,{Level=3,Monster=Alien,Price=RV ,Days since install=D0}",
                  "Progression(Start,Button SpeedUpgrade,3,Alien_RV )"},
        ShapeCase{"D", [](A& a) { a.Button_Unlock_Exact_Skin("Zombie", false); },
                  "Button Unlock Exact Skin,{Level=3,Skin=Zombie,Price=RV ,Days since install=D0}",
                  "Progression(Start,Button Unlock Exact Skin,3,Zombie_RV )"},
        ShapeCase{"E",
                  [](A& a) { a.ButtonBuyAbility(Ability::Special::Shoot, Helper::AbilityPrice::no_coins); },
                  "Button Buy Ability Shoot,{Level=3,Monster=Alien,Price=no_coins,Days since install=D0}",
                  "Progression(Start,Button Buy Ability Shoot,3,no_coins)"},
        ShapeCase{"E_Unknown",
                  [](A& a) {
                      // These numbers are cast into the enums to reach values the name lookups
                      // have no text for. Both come out as "NoN", and the event is still sent,
                      // with "NoN" inside its name as well as in its price.
                      a.ButtonBuyAbility(static_cast<Ability::Special>(9),
                                         static_cast<Helper::AbilityPrice>(7));
                  },
                  "Button Buy Ability NoN,{Level=3,Monster=Alien,Price=NoN,Days since install=D0}",
                  "Progression(Start,Button Buy Ability NoN,3,NoN)"},
        ShapeCase{"F", [](A& a) { a.ButtonAbilityUse(Ability::Special::Throw); },
                  "Button Ability Use,{Level=3,Monster=Alien,Ability=Throw,Days since install=D0}",
                  "Progression(Start,Button Ability Use,3,Throw)"},
        ShapeCase{"G", [](A& a) { a.Skin_Shop_Opened(); }, "Skin Shop Opened,{Level=3,Days since install=D0}",
                  "Progression(Start,Skin Shop Opened,3)"},
        ShapeCase{"H", [](A& a) { a.Skin_Choosed("Zombie"); },
                  "Skin Choosed,{Level=4,Skin=Zombie,Days since install=D0}",
                  "Progression(Start,Skin Choosed,4,Zombie)"},
        ShapeCase{"I", [](A& a) { a.Skin_Unlocked("Zombie", true); },
                  "Skin Unlocked,{Skin=Zombie,Price=Coins,Days since install=D0}",
                  "Progression(Start,Skin Unlocked,Zombie,Coins)"},
        ShapeCase{"J", [](A& a) { a.OnLevelGUIExitLobby(); }, "GUIExitLobby,{Level=3,Days since install=D0}",
                  "Progression(Fail,GUIExitLobby,3)"},
        ShapeCase{"K_Off", [](A& a) { a.OnLevelSoundButton(false); },
                  "SoundButton,{Level=Off,Days since install=D0}", "Progression(Undefined,SoundButton,Off)"},
        ShapeCase{"K_On", [](A& a) { a.OnLevelVibroButton(true); },
                  "VibroButton,{Level=On,Days since install=D0}", "Progression(Undefined,VibroButton,On)"}),
    [](const auto& info) { return std::string(info.param.label); });

// Holds just the name, since this table checks what an event is called; the parameters are covered
// by the shape cases above.
struct NameCase {
    std::function<void(AmplitudeManager&)> send;
    const char* name;
};

TEST_F(AmplitudeCatalogueTest, EveryEventGoesOutUnderItsName) {
    Started();
    using S = Ability::Special;
    // The name often can't be guessed from the method: OnLevelComplete sends "Debrief opened" and
    // OnLevelRestarted sends "Button Restart Fail". The ability methods add the ability to the
    // name, except ButtonAbilityUse, which carries it as a parameter. PvpSendEvent uses its
    // argument as the name.
    const NameCase cases[] = {
        {[](A& a) { a.Lobby_Loaded(); }, "Lobby Loaded"},
        {[](A& a) { a.OnLevelStartedPlayButton(); }, "Button Play"},
        {[](A& a) { a.OnLevelStarted(); }, "Level Started"},
        {[](A& a) { a.OnLevelFinished(); }, "Level Finished"},
        {[](A& a) { a.Inter_Completed(); }, "Inter Completed"},
        {[](A& a) { a.OnLevelComplete(); }, "Debrief opened"},
        {[](A& a) { a.OnLevelFailed("Hole"); }, "Level Failed"},
        {[](A& a) { a.OnLevelClaimXButton(); }, "Button ClaimX"},
        {[](A& a) { a.RV_Completed_ClaimX(); }, "RV Completed ClaimX"},
        {[](A& a) { a.OnLevelNextButton(); }, "Button Next"},
        {[](A& a) { a.OnLevelGUIRestart(); }, "Button GUIRestart"},
        {[](A& a) { a.OnLevelRestarted(); }, "Button Restart Fail"},
        {[](A& a) { a.OnLevelFailExitLobby(); }, "Button Lobby Exit"},
        {[](A& a) { a.OnLevelFailRevive(); }, "Button Revive"},
        {[](A& a) { a.RV_Completed_Revive(); }, "RV Completed Revive"},
        {[](A& a) { a.OnLevelGUIExitLobby(); }, "GUIExitLobby"},
        {[](A& a) { a.OnLevelSoundButton(true); }, "SoundButton"},
        {[](A& a) { a.OnLevelVibroButton(false); }, "VibroButton"},
        {[](A& a) { a.Button_DamageUpgrade(true); }, "Button DamageUpgrade"},
        {[](A& a) { a.Button_HealthUpgrade(true); }, "Button HealthUpgrade"},
        {[](A& a) { a.Button_SpeedUpgrade(true); }, "Button SpeedUpgrade"},
        {[](A& a) { a.RV_Completed_DamageUpgrade(); }, "RV Completed DamageUpgrade"},
        {[](A& a) { a.RV_Completed_HealthUpgrade(); }, "RV Completed HealthUpgrade"},
        {[](A& a) { a.RV_Completed_SpeedUpgrade(); }, "RV Completed SpeedUpgrade"},
        {[](A& a) { a.Button_Next_Monster(); }, "Button Next Monster"},
        {[](A& a) { a.Button_Previous_Monster(); }, "Button Previous Monster"},
        {[](A& a) { a.Button_Try_Monster(); }, "Button Try Monster"},
        {[](A& a) { a.RV_Completed_Try_Monster(); }, "RV Completed Try Monster"},
        {[](A& a) { a.Button_Unlock_Monster(); }, "Button Unlock Monster"},
        {[](A& a) { a.Button_Skin_Shop(); }, "Button Skin Shop"},
        {[](A& a) { a.Skin_Shop_Opened(); }, "Skin Shop Opened"},
        {[](A& a) { a.Button_Unlock_Random_Skin(); }, "Button Unlock Random Skin"},
        {[](A& a) { a.RV_Completed_Unlock_Random_Skin("s"); }, "RV Completed Unlock Random Skin"},
        {[](A& a) { a.Button_Unlock_Exact_Skin("s", true); }, "Button Unlock Exact Skin"},
        {[](A& a) { a.RV_Completed_Exact_Skin("s"); }, "RV Completed Exact Skin"},
        {[](A& a) { a.Skin_Unlocked("s", false); }, "Skin Unlocked"},
        {[](A& a) { a.Skin_Choosed("s"); }, "Skin Choosed"},
        {[](A& a) { a.ButtonBuyAbility(S::GoldBox, Helper::AbilityPrice::coins); },
         "Button Buy Ability GoldBox"},
        {[](A& a) { a.RVCompletedAbility(S::Speed); }, "RV Completed Ability Speed"},
        {[](A& a) { a.RVCompletedAbility(S::None); }, "RV Completed Ability NoN"},
        {[](A& a) { a.ButtonContinueAbility(); }, "Button Continue Ability"},
        {[](A& a) { a.ButtonCoinOfferAbility(); }, "Button Coin Offer Ability"},
        {[](A& a) { a.RVCompletedCoinOfferAbility(); }, "RV Completed Coin Offer Ability"},
        {[](A& a) { a.ButtonAbilityUse(S::Shoot); }, "Button Ability Use"},
        {[](A& a) { a.CoinOfferLobbyRVRequest(); }, "Button Coin Offer Lobby"},
        {[](A& a) { a.CoinOfferLobbyRVComplete(); }, "RV Completed Coin Offer Lobby"},
        {[](A& a) { a.PvpLobbyRVRequest(); }, "Button PVP RV Lobby"},
        {[](A& a) { a.PvpLobbyRVComplete(); }, "RV Completed PVP Lobby"},
        {[](A& a) { a.PvpLobbyButtonTimer(); }, "Button PVP Timer Lobby"},
        {[](A& a) { a.PvpSendEvent("PVPOfferAutoPopup"); }, "PVPOfferAutoPopup"},
    };
    // The cases share one catalogue, so both records are emptied before each send; otherwise the
    // counts of one below would include the events of earlier cases.
    for (const NameCase& c : cases) {
        design.clear();
        ga.calls.clear();
        c.send(*AmplitudeManager::Instance);
        // An ASSERT and not an EXPECT, because design[0] is read next and would be out of range if
        // nothing had been sent.
        ASSERT_EQ(design.size(), 1u) << c.name;
        // The ",{" closes the name. Without it, "Button Buy Ability" would also be accepted for an
        // event that went out as "Button Buy Ability GoldBox".
        const std::string prefix = std::string("AppsFlyer.RecordDesignEvent(") + c.name + ",{";
        // rfind with position 0 tries a match at the very start alone, so a result of 0 means that
        // the line begins with the prefix.
        EXPECT_EQ(design[0].rfind(prefix, 0), 0u) << design[0];
        const Calls progression = ga.Only("Progression");
        ASSERT_EQ(progression.size(), 1u) << c.name;
        // The comma before the name follows the status and the comma after it leads to the next
        // part, so the name must be a whole part of its own, followed by at least one more.
        EXPECT_NE(progression[0].find(std::string(",") + c.name + ","), std::string::npos) << progression[0];
    }
}

// Both events are sent with the same count of 3. The first says 4, because Skin_Choosed adds one
// for its own text, and the second still says 3, which shows that the stored count was not changed
// on the way.
TEST_F(AmplitudeCatalogueTest, SkinChoosedCarriesTheNextLevelWhileTheShopButtonCarriesThisOne) {
    Started();
    data->countCloseLevels = 3;
    AmplitudeManager::Instance->Skin_Choosed("Zombie");
    AmplitudeManager::Instance->Button_Skin_Shop();
    EXPECT_EQ(design[0],
              "AppsFlyer.RecordDesignEvent(Skin Choosed,{Level=4,Skin=Zombie,Days since install=D0})");
    EXPECT_EQ(design[1],
              "AppsFlyer.RecordDesignEvent(Button Skin Shop,{Level=3,Monster=Alien,Days since install=D0})");
}

TEST_F(AmplitudeCatalogueTest, TheFirstStartIsRecordedOnceAndTheFirstEventsCarryD0) {
    AmplitudeCatalogue* c = MakeCatalogue();
    // No frame has run yet: the first start is stored while the catalogue wakes, as the decimal
    // text of the tick count.
    EXPECT_EQ(settings.GetString("DataFirstStartGame"), std::to_string(kFirstStart));
    EXPECT_EQ(c->startTime, kFirstStart);
    Frame();
    Frame();
    EXPECT_EQ(LastDesign(), "AppsFlyer.RecordDesignEvent(Game Started,{Days since install=D0})");
    EXPECT_EQ(LastProgression(), "Progression(Start,Game Started,D0)");

    // A later run on the same device: the record stays, the days count from it.
    Destroy(&c->gameObject());
    // The frame lets the destruction finish before the next catalogue is made. While the first one
    // still holds Instance, a newer catalogue is the one that has to go.
    Frame();
    // 30 hours is one whole day and six hours, so the count below is 1. The settings outlive the
    // catalogue, which is how the later one still finds the first start.
    now = kFirstStart + 30 * kHour;
    AmplitudeCatalogue* later = MakeCatalogue();
    EXPECT_EQ(later->startTime, kFirstStart);
    EXPECT_EQ(settings.GetString("DataFirstStartGame"), std::to_string(kFirstStart));
    EXPECT_EQ(later->DaysSinceInstall(), 1);
}

// `after` is an offset in ticks from kFirstStart and may be negative, which stands for a device
// clock set back to before the recorded first start.
struct DaysCase {
    std::int64_t after;
    int32_t days;
};

TEST_F(AmplitudeCatalogueTest, DaysSinceInstallAreWholeDaysRoundedDown) {
    AmplitudeCatalogue* c = Started();
    // The hours lie on both sides of each day's edge: 23 gives 0 and 24 gives 1, then 47 gives 1
    // and 48 gives 2. At 5 hours before the first start the result is 0, where rounding towards
    // minus infinity would give -1.
    for (const DaysCase d : {DaysCase{0, 0}, DaysCase{23 * kHour, 0}, DaysCase{24 * kHour, 1},
                             DaysCase{47 * kHour, 1}, DaysCase{48 * kHour, 2}, DaysCase{-5 * kHour, 0}}) {
        // One catalogue serves all the cases, so the days must be worked out from the clock at
        // each call and can't be a value kept from the start.
        now = kFirstStart + d.after;
        EXPECT_EQ(c->DaysSinceInstall(), d.days) << d.after / kHour << " hours";
    }
    // 47 hours is one hour short of two days, so the event is marked D1. This ties the count
    // tested above to the text that is sent.
    now = kFirstStart + 47 * kHour;
    AmplitudeManager::Instance->Lobby_Loaded();
    EXPECT_EQ(LastDesign(),
              "AppsFlyer.RecordDesignEvent(Lobby Loaded,{Level=0,Monster=Alien,Days since install=D1})");
}

TEST_F(AmplitudeCatalogueTest, AFirstStartThatIsNoTickCountIsRecordedAgainFromNow) {
    settings.SetString("DataFirstStartGame", "yesterday");
    // The capture has to exist before the catalogue does, because the warning is written while the
    // catalogue wakes and reads the setting.
    LogCapture log;
    AmplitudeCatalogue* c = MakeCatalogue();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"DataFirstStartGame\" holds \"yesterday\""));
    // With text that can't be read as a tick count, the current time becomes the first start, both
    // in the field and in the settings, so the bad text is overwritten and the count begins again
    // at zero.
    EXPECT_EQ(c->startTime, kFirstStart);
    EXPECT_EQ(settings.GetString("DataFirstStartGame"), std::to_string(kFirstStart));
}

TEST_F(AmplitudeCatalogueTest, TheRunsStartGoesOutOneFrameAfterTheCataloguesStartWithTheHubInTheLog) {
    LogCapture log;
    MakeCatalogue();
    // Checked before a frame has run, and as a whole list: the id must be set ahead of Initialize,
    // and nothing else may be sent to the service at this point.
    EXPECT_EQ(ga.calls,
              (Calls{"SetCustomId(Marlo_" + Device::DeviceUniqueIdentifier() + ")", "Initialize()"}))
        << "GameAnalytics starts under the install id at the catalogue's creation";
    Frame();
    EXPECT_EQ(ga.Only("SubscribeMaxImpressions").size(), 1u) << "at start";
    // Designs() is used here because the raw log already holds the Init line of the hub's source.
    // The hub takes its place when it starts, and calls made with no hub are dropped, so the
    // frame's wait means the event finds a hub to carry it.
    EXPECT_TRUE(Designs().empty()) << "not in the frame of its start";
    EXPECT_TRUE(AnalyticsManager::Instance);
    Frame();
    EXPECT_EQ(Designs(), Calls{"AppsFlyer.RecordDesignEvent(Game Started,{Days since install=D0})"});
    EXPECT_TRUE(log.Contains("AnalyticsManager (AnalyticsManager)"));
    // A third frame shows that the event is sent one time and not again on each later frame.
    Frame();
    EXPECT_EQ(Designs().size(), 1u) << "once";
}

TEST_F(AmplitudeCatalogueTest, TheFirstCatalogueKeepsTheRunAndALaterOneGoes) {
    AmplitudeCatalogue* first = MakeCatalogue();
    AmplitudeCatalogue* second = MakeCatalogue();
    // The Ref is taken while the object is alive and turns false once it is destroyed. The raw
    // pointer `second` must not be used after the frames below.
    Ref<GameObject> secondObject = &second->gameObject();
    EXPECT_TRUE(AmplitudeManager::Instance.Is(first));
    Frame();
    Frame();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(Designs().size(), 1u) << "one run-start event";
    // The catalogue that goes must not have initialised the service a second time. The hub follows
    // the opposite rule, where the newest one stays.
    EXPECT_EQ(ga.Only("Initialize").size(), 1u);
}

}  // namespace
