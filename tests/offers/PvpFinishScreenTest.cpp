// The arena's end screens over a test-built arena scene: the list of the three best
// fighters (the player always on it, as "YOU"), the lobby button that fades in after three
// seconds, the 500 coins the win pays once on the way to the lobby and the defeat does not,
// the free entry used up on the way back, and another fight for a video.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PvpFixture.h"
#include "enemies/FlagNamePlayer.h"
#include "level/RoomControll.h"
#include "lobby/DebriefScreens.h"
#include "offers/PvpFinishScreen.h"
#include "offers/PvpScreens.h"
#include "platform/storage/Settings.h"

namespace {

// Builds a small arena scene by hand and plays the end of a fight in it. The registered builder
// makes a new room, win screen, defeat screen and player label at each arena load, and the
// pointers kept here refer to the latest load. A test enters the arena, may add fighters and
// kills, shows a screen, taps its buttons and then reads coins, saved values, reported events and
// scene loads. The game data, timers and offer come from the base fixture and outlive the loads,
// so their state passes from one case to the next unless a test sets it again.
class PvpFinishScreenTest : public PvpFixture {
protected:
    void SetUp() override {
        PvpFixture::SetUp();
        // The arena as the tests need it: its room, its screens and the player's label.
        SceneManager::RegisterScene("ArenaPvP_mini", [this](Scene&) {
            // The builder records its own load, so Loads("ArenaPvP_mini") also counts the loads
            // made by EnterArena. Tests that count arena loads take a starting number first.
            loadedScenes.push_back("ArenaPvP_mini");
            GameObject* roomObj = GameObject::Create("RoomControll");
            room = roomObj->AddComponent<RoomControll>();
            GameObject* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<Canvas>();
            screens = PvpScreens::BuildFinishScreens(canvas->transform(), *room);
            GameObject* labelObj = GameObject::Create("FlagNamePlayer");
            label = labelObj->AddComponent<FlagNamePlayer>();
            label->flag = labelObj->AddComponent<Image>();
            // The same sprite is kept in playerFlag, so a test can tell the player's flag from a
            // rival's by comparing sprites.
            label->flag->sprite = playerFlag;
            for (PvpFinishScreen* s :
                 {static_cast<PvpFinishScreen*>(screens.win), static_cast<PvpFinishScreen*>(screens.defeat)})
                s->_flagNamePlayer = label;
            room->WinLevel = &screens.win->gameObject();
            room->gameOverUI = &screens.defeat->gameObject();
        });
    }

    // Sets the count of completed levels before the load, so that code run while the scene is
    // built or started already sees it. The frame afterwards lets the new objects start.
    void EnterArena(int32_t completed) {
        game->countCloseLevels = completed;
        ASSERT_TRUE(engine->LoadSceneNow("ArenaPvP_mini"));
        Frame();
    }
    // Registers the fighters in order, then gives each its kills.
    void Fight(const std::vector<std::pair<std::string, int>>& table) {
        // Registering gives no kill: a player listed with 0 kills is expected to show "x0", and
        // one listed with 3 shows "x3". The kills therefore come from the second loop alone.
        for (const auto& [name, kills] : table) {
            if (name == RoomControll::PlayerName) {
                room->AddCountKills(name);
            } else {
                room->AddCountKills(PlayerInfo{name, "Somewhere", FlagOf(name)});
            }
        }
        for (const auto& [name, kills] : table)
            for (int k = 0; k < kills; ++k) room->AddCountKills(name);
    }
    // Makes a fighter's flag on first request and returns the same sprite for that name
    // afterwards. Fight and the later check of the rows thus compare one object, even across arena
    // loads.
    SpriteRef FlagOf(const std::string& name) {
        for (auto& [n, flag] : flags)
            if (n == name) return flag;
        flags.emplace_back(name, MakeSprite("Flag" + name));
        return flags.back().second;
    }
    // The defaulted comparison lets whole lists be checked with one EXPECT_EQ, order included.
    struct Row {
        std::string name;
        std::string kills;
        bool outlined;
        bool operator==(const Row&) const = default;
    };
    // Copies what the screen displays, row by row in its own order, unused rows included.
    std::vector<Row> Rows(const PvpFinishScreen& screen) const {
        std::vector<Row> rows;
        for (const PVPCompetitorInfoDisplay& r : screen._competitorsInfoDisplay)
            rows.push_back({r.Name->text, r.Kills->text, r.OutlinePanel->enabled()});
        return rows;
    }
    // Gives null when the screen has no such button. Tap turns null into false, so a missing
    // button fails the expectation and does not crash the test.
    static GameObject* ButtonOf(PvpFinishScreen& screen, const char* name) {
        Button* b = DebriefScreens::FindButton(screen.gameObject(), name);
        return b ? &b->gameObject() : nullptr;
    }
    // The countdown has run out: one free entry.
    void FreeEntryReady() {
        timers->ResetPvpArenaTimer();
        // Cleared after the reset, so the countdown is left stopped whatever the reset did to it.
        // Enabling the mode then makes the entry available.
        timers->PvPTimer._timerIsRunning = false;
        offer->EnablePvpMode();
    }

    // Null until the first EnterArena. Each arena load replaces the room, the screens and the
    // label, so a pointer taken from them must be fetched again after a load.
    RoomControll* room = nullptr;
    PvpScreens::FinishScreens screens;
    FlagNamePlayer* label = nullptr;
    SpriteRef playerFlag = MakeSprite("PlayerFlag");
    std::vector<std::pair<std::string, SpriteRef>> flags;
};

TEST_F(PvpFinishScreenTest, TheListShowsTheThreeBestWithThePlayerAlwaysOnIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> table;
        std::vector<Row> rows;
    };
    // In the third case the order is Ann 5, Bob 4, Cid 2, Dan 2, Player 1. The player takes over
    // Cid's row, which keeps Cid's count, so it reads "x2" although the player has one kill. With
    // two fighters the third row stays, with an empty name and "x0".
    const Case cases[] = {
        {"the player first",
         {{"Player", 3}, {"Ann", 2}, {"Bob", 1}, {"Cid", 0}},
         {{"YOU", "x3", true}, {"Ann", "x2", false}, {"Bob", "x1", false}}},
        {"three at four kills: the player's count a hair more",
         {{"Ann", 4}, {"Bob", 4}, {"Player", 4}},
         {{"YOU", "x4", true}, {"Ann", "x4", false}, {"Bob", "x4", false}}},
        {"outside the top three: YOU in the third row, with the third fighter's kills",
         {{"Ann", 5}, {"Player", 1}, {"Bob", 4}, {"Cid", 2}, {"Dan", 2}},
         {{"Ann", "x5", false}, {"Bob", "x4", false}, {"YOU", "x2", true}}},
        {"second of two",
         {{"Player", 0}, {"Ann", 1}},
         {{"Ann", "x1", false}, {"YOU", "x0", true}, {"", "x0", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new arena for each case brings a new room, so kills from the case before do not add
        // up.
        EnterArena(4);
        Fight(c.table);
        // The win and the defeat screen must show the same list for the same fight. The casts give
        // both pointers the one type the braced list needs.
        for (PvpFinishScreen* screen :
             {static_cast<PvpFinishScreen*>(screens.win), static_cast<PvpFinishScreen*>(screens.defeat)}) {
            screen->Switch(true);
            EXPECT_TRUE(screen->gameObject().activeSelf());
            EXPECT_EQ(Rows(*screen), c.rows);
            for (const PVPCompetitorInfoDisplay& row : screen->_competitorsInfoDisplay) {
                if (row.Name->text == "YOU") {
                    EXPECT_EQ(row.Flag->sprite, playerFlag) << "the player's row has the player's flag";
                } else if (!row.Name->text.empty()) {
                    // An empty row is skipped, since it has no fighter to look a flag up for.
                    EXPECT_EQ(row.Flag->sprite, FlagOf(row.Name->text)) << row.Name->text;
                }
            }
            screen->Switch(false);
        }
    }
}

TEST_F(PvpFinishScreenTest, TheLobbyButtonFadesInAfterThreeSecondsAndCannotBeTappedBefore) {
    EnterArena(4);
    Fight({{"Player", 1}, {"Ann", 0}});
    for (PvpFinishScreen* screen :
         {static_cast<PvpFinishScreen*>(screens.win), static_cast<PvpFinishScreen*>(screens.defeat)}) {
        // Shown as the room shows it.
        screen->gameObject().SetActive(true);
        GameObject* lobby = ButtonOf(*screen, PvpScreens::LobbyButton);
        ASSERT_TRUE(lobby);
        EXPECT_FLOAT_EQ(screen->_lobbyButton->alpha(), 0.f);
        EXPECT_FALSE(Tap(lobby));
        EXPECT_EQ(Rows(*screen)[0].name, "YOU") << "the list is filled as the screen shows";
        // Stops just short of three seconds, to prove that the button still refuses a tap at the
        // end of the wait.
        Run(2.9);
        EXPECT_FALSE(Tap(lobby));
        // The video is left unanswered here, so the tap starts no new fight and the wait for the
        // lobby button goes on.
        EXPECT_TRUE(Tap(ButtonOf(*screen, PvpScreens::FightAgainButton)))
            << "the video button is there at once";
        // Brings the total to 3.3 seconds, by which time the fade must be complete.
        Run(0.4);
        EXPECT_FLOAT_EQ(screen->_lobbyButton->alpha(), 1.f);
        EXPECT_TRUE(screen->_lobbyButton->interactable);
        // Hidden before the next pass, so that the two screens are not up together.
        screen->gameObject().SetActive(false);
    }
}

TEST_F(PvpFinishScreenTest, BackToTheLobbyTheWinPaysFiveHundredOnceAndTheDefeatNothing) {
    struct Case {
        const char* what;
        bool win;
        int32_t completed;
        int32_t coins;
        int32_t completedAfter;
        const char* event;
    };
    // A win with 2 levels completed makes it 3, while a win with 5 leaves it at 5. Both pay 500,
    // so the payment does not depend on the progress being counted.
    const Case cases[] = {
        {"won as the third level: counted", true, 2, 500, 3, "PvpSendEvent(Button Lobby PVPWinScreen)"},
        {"won from the offer: no progress", true, 5, 500, 5, "PvpSendEvent(Button Lobby PVPWinScreen)"},
        {"lost", false, 2, 0, 2, "PvpSendEvent(Button Lobby PVPDefeatScreen)"},
        {"lost from the offer", false, 5, 0, 5, "PvpSendEvent(Button Lobby PVPDefeatScreen)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnterArena(c.completed);
        Fight({{"Player", 2}, {"Ann", 1}});
        // The cast gives both arms of the choice the base type.
        PvpFinishScreen* screen = c.win ? static_cast<PvpFinishScreen*>(screens.win) : screens.defeat;
        screen->gameObject().SetActive(true);
        // Long enough for the three seconds and the fade, or the tap below would be refused.
        Run(3.5);
        // Coins and menu loads carry over between cases, so each case measures its own change.
        const int32_t before = game->coins;
        const int menus = Loads("MainMenu");
        GameObject* lobby = ButtonOf(*screen, PvpScreens::LobbyButton);
        ASSERT_TRUE(Tap(lobby));
        // A second tap before the lobby has loaded finds the screen still there.
        Tap(lobby);
        // The coins are compared after both taps, so a second payment would show up here as 1000.
        // The event count below catches a double report in the same way.
        EXPECT_EQ(game->coins, before + c.coins);
        EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), game->coins) << "saved at once";
        EXPECT_EQ(game->countCloseLevels, c.completedAfter);
        EXPECT_EQ(Reported(c.event), 1);
        // Both win cases report the same text, as do both defeat cases. Without clearing, the
        // second of each would count 2.
        catalogue->events.clear();
        // The load asked for by the tap happens in this frame, and two taps must still give one
        // load.
        Frame();
        EXPECT_EQ(Loads("MainMenu"), menus + 1);
    }
}

TEST_F(PvpFinishScreenTest, TheFreeEntryIsUsedUpOnTheWayBackToTheLobbyOnly) {
    SetMode("timer");
    Frame();  // the offer has started: it read the save's free entry (none)
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        FreeEntryReady();
        // Marks the visit as paid with the free entry. The last part of the test clears this flag
        // to show the opposite outcome.
        offer->PvpModeEnteredWithTimer = true;
        EnterArena(6);
        PvpFinishScreen* screen = win ? static_cast<PvpFinishScreen*>(screens.win) : screens.defeat;
        screen->gameObject().SetActive(true);
        // Another fight for a video keeps it...
        ASSERT_TRUE(Tap(ButtonOf(*screen, PvpScreens::FightAgainButton)));
        ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
        // Lets the new arena load, which rebuilds the screens.
        Frame();
        EXPECT_TRUE(offer->PvpModeAvailable);
        EXPECT_TRUE(offer->PvpModeEnteredWithTimer);
        // ...the way back to the lobby uses it up and starts the countdown again.
        screen = win ? static_cast<PvpFinishScreen*>(screens.win) : screens.defeat;
        screen->gameObject().SetActive(true);
        Run(3.5);
        ASSERT_TRUE(Tap(ButtonOf(*screen, PvpScreens::LobbyButton)));
        EXPECT_FALSE(offer->PvpModeAvailable);
        EXPECT_EQ(PlayerPrefs::GetInt(PvpArenaOffer::AvailableKey, -1), 0);
        EXPECT_TRUE(timers->PvPTimer._timerIsRunning);
        // The countdown is back at ten minutes. The tolerance allows for the little time that may
        // already have run off it.
        EXPECT_NEAR(timers->PvPTimer.TimeRemainingSeconds, 600.f, 0.5f);
        // Lets the lobby load before the next pass enters the arena again.
        Frame();
    }
    // A visit paid with a video leaves a waiting free entry alone.
    FreeEntryReady();
    offer->PvpModeEnteredWithTimer = false;
    EnterArena(6);
    screens.win->gameObject().SetActive(true);
    Run(3.5);
    ASSERT_TRUE(Tap(ButtonOf(*screens.win, PvpScreens::LobbyButton)));
    // The free entry was ready but not used for this visit, so going back must not take it.
    EXPECT_TRUE(offer->PvpModeAvailable);
}

TEST_F(PvpFinishScreenTest, AnotherFightIsForACompletedVideoOnly) {
    // The placement is the call the ad source records, while the other two texts are events: one
    // for the tap, one for the finished video.
    struct Case {
        bool win;
        const char* placement;
        const char* asked;
        const char* completed;
    };
    const Case cases[] = {
        {true, "ShowRewardedVideo(PVPBattleWinScreen)", "PvpSendEvent(Button RV PVPWinScreen)",
         "PvpSendEvent(RV Completed PVPWinScreen)"},
        {false, "ShowRewardedVideo(PVPBattleDefeatScreen)", "PvpSendEvent(Button RV PVPDefeatScreen)",
         "PvpSendEvent(RV Completed PVPDefeatScreen)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        EnterArena(2);
        PvpFinishScreen* screen = c.win ? static_cast<PvpFinishScreen*>(screens.win) : screens.defeat;
        screen->gameObject().SetActive(true);
        // Taken after EnterArena, whose own load is already in the count.
        const int arenas = Loads("ArenaPvP_mini");
        const int32_t coins = game->coins;
        ASSERT_TRUE(Tap(ButtonOf(*screen, PvpScreens::FightAgainButton)));
        EXPECT_EQ(ads->calls.back(), c.placement);
        EXPECT_EQ(Reported(c.asked), 1);
        ASSERT_TRUE(ads->Answer(RewardedVideoResult::Failed));
        Frame();
        EXPECT_EQ(Loads("ArenaPvP_mini"), arenas) << "a failed video changes nothing";
        EXPECT_EQ(Reported(c.completed), 0);
        // The button must still work after a failure, so the player can ask again.
        ASSERT_TRUE(Tap(ButtonOf(*screen, PvpScreens::FightAgainButton)));
        ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
        // The event is checked before the frame that loads the arena, so it must be reported as
        // the answer arrives.
        EXPECT_EQ(Reported(c.completed), 1);
        Frame();
        EXPECT_EQ(Loads("ArenaPvP_mini"), arenas + 1) << "the arena again";
        EXPECT_EQ(game->coins, coins) << "another fight pays nothing";
        EXPECT_EQ(game->countCloseLevels, 2) << "nor counts a level";
        catalogue->events.clear();
    }
}

}  // namespace
