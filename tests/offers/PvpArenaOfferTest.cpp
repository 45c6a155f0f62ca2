// The lobby's PvP arena offer in each remote mode: the arena button and its countdown, the
// panel's parts, the free entry the countdown opens and how it is kept, the entries for a
// video, the panel opening by itself at its milestones once each, the close button that
// grows in after three seconds, and a remote switch to no offer at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PvpFixture.h"
#include "offers/PvpArenaOfferView.h"
#include "offers/PvpScreens.h"
#include "platform/storage/Settings.h"

namespace {

// Drives the arena offer through lobby visits: Lobby builds a view over a new canvas and
// LeaveLobby destroys it, while the offer and its timers live on between visits. SetMode plays the
// remote setting and is called before the lobby in every test that builds one. Taps and video
// answers go through the view, and simulated time moves the countdown and the close button. The
// results are read from what is shown, the saved preferences, the reported events and the number
// of arena loads.
class PvpArenaOfferTest : public PvpFixture {
protected:
    // A lobby visit with `completed` levels won: the offer's view over a fresh lobby canvas.
    PvpArenaOfferView* Lobby(int32_t completed) {
        // Set before the view is built, because its first frame already decides on the button, the
        // mark and the panel opening by itself.
        game->countCloseLevels = completed;
        canvas = GameObject::Create("LobbyCanvas");
        canvas->AddComponent<Canvas>();
        view = PvpScreens::BuildArenaOffer(canvas->transform());
        Frame();
        return view;
    }
    void LeaveLobby() {
        // The view hangs under this canvas, so its pointer is dropped as well once the frame has
        // passed.
        Destroy(canvas);
        Frame();
        view = nullptr;
    }
    bool PanelOpen() const { return Shown(view->_offerPanel); }
    // Which parts of the panel show: play-now, video, the open text, the countdown.
    std::vector<bool> PanelParts() const {
        // The order of these four is what every PanelParts comparison relies on.
        return {Shown(view->_playPVPButton), Shown(view->_rvOfferButton), Shown(view->_timeHasComeText),
                Shown(view->_timerOfferPanel)};
    }
    float CloseScale() const { return view->_exitButton->transform().localScale().x; }
    int ShownPicture() const {
        // -1 stays when no picture is on; a second active picture fails the check inside the loop.
        int shown = -1;
        for (size_t i = 0; i < view->_monsterIcons.size(); ++i)
            if (Shown(view->_monsterIcons[i])) {
                EXPECT_EQ(shown, -1) << "one monster at a time";
                shown = static_cast<int>(i);
            }
        return shown;
    }

    GameObject* canvas = nullptr;
    PvpArenaOfferView* view = nullptr;
};

TEST_F(PvpArenaOfferTest, RewardModeAlwaysOpensThePanelForAVideoAndRunsNoCountdown) {
    SetMode("reward");
    Lobby(4);
    ASSERT_TRUE(Shown(view->_offerButton));
    EXPECT_FALSE(Shown(view->_timerOfferButton)) << "no countdown on the button";
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(Tap(view->_offerButton));
        EXPECT_TRUE(PanelOpen());
        // Only the video button and the word that the arena is open.
        EXPECT_EQ(PanelParts(), (std::vector<bool>{false, true, true, false}));
        // Closed by a direct call, since the close button is still at scale zero just after
        // opening.
        view->SwitchOfferPan(false);
    }
    EXPECT_EQ(Reported("PvpSendEvent(PVPOfferLobbyButtonClick)"), 2);
    // 700 s is longer than the ten-minute countdown, so one running unseen would have ended and
    // given a free entry.
    Run(700.0);
    EXPECT_FALSE(timers->PvPTimer._timerIsRunning);
    EXPECT_FALSE(offer->PvpModeAvailable) << "no free entry comes in the reward mode";
    EXPECT_EQ(Loads("ArenaPvP_mini"), 0) << "the button only opens the panel";
}

TEST_F(PvpArenaOfferTest, TimerModeCountsDownTenMinutesOnTheButtonFromTheThirdLevel) {
    SetMode("timer");
    Lobby(3);
    EXPECT_TRUE(timers->PvPTimer._timerIsRunning) << "a fresh install starts the countdown in the lobby";
    // The lobby's first frame has already taken a little off the 600 s, hence the tolerance.
    EXPECT_NEAR(timers->PvPTimer.TimeRemainingSeconds, 600.f, 0.1f);
    ASSERT_TRUE(Shown(view->_timerOfferButton));
    EXPECT_EQ(view->_timeOfferButton->text,
              TimersHandler::FormatRemaining(timers->PvPTimer.TimeRemainingSeconds));
    EXPECT_EQ(view->_timeOfferButton->text.substr(0, 3), "09:")
        << "the first frame has begun the ten minutes";
    // 600 - 60.5 leaves about 539.5 s, shown as 08:59 since 8 x 60 + 59 = 539. The half second
    // keeps the check away from the change of the figure.
    Run(60.5);
    EXPECT_EQ(view->_timeOfferButton->text, "08:59");
    // Opened, the panel counts down too, and offers the fight for a video meanwhile.
    ASSERT_TRUE(Tap(view->_offerButton));
    EXPECT_EQ(PanelParts(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(view->_timeOfferPanel->text, "08:59");
    // One more second leaves about 538.5 s, so both labels must move to 08:58 together.
    Run(1.0);
    EXPECT_EQ(view->_timeOfferPanel->text, "08:58");
    EXPECT_EQ(view->_timeOfferButton->text, "08:58");
}

TEST_F(PvpArenaOfferTest, TheRanOutCountdownOpensOneFreeEntryThatOutlivesTheRun) {
    SetMode("timer");
    // A remainder kept from an earlier run resumes.
    timers->PvPTimer.TimeRemainingSeconds = 2.f;
    Lobby(4);
    EXPECT_FALSE(offer->PvpModeAvailable);
    // Half a second more than the 2 s left, so the countdown is sure to have run out.
    Run(2.5);
    ASSERT_TRUE(offer->PvpModeAvailable);
    // The fallback of -1 tells a saved zero from a key that was not written at all.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(TimersHandler::PvPArenaTimeKey, -1.f), 0.f)
        << "the countdown is used up";
    EXPECT_TRUE(Shown(view->_offerButton));
    EXPECT_FALSE(Shown(view->_timerOfferButton)) << "the button shows no countdown now";
    view->SwitchOfferPan(true);
    EXPECT_EQ(PanelParts(), (std::vector<bool>{true, false, true, false}))
        << "enter at once, the arena is open";
    view->SwitchOfferPan(false);

    // The run ends before the entry is used: it is waiting at the next start.
    Destroy(&offer->gameObject());
    Frame();
    // The offer object is gone by now, so the 1 can only come from the saved preferences.
    EXPECT_EQ(PlayerPrefs::GetInt(PvpArenaOffer::AvailableKey, -1), 1);
    // A new offer stands for the next start of the game; its first frame must pick up the saved
    // entry.
    offer = MakeOffer();
    Frame();
    EXPECT_TRUE(offer->PvpModeAvailable);

    // The arena button now enters at once, with the free entry.
    ASSERT_TRUE(Tap(view->_offerButton));
    Frame();
    EXPECT_EQ(Loads("ArenaPvP_mini"), 1);
    EXPECT_TRUE(offer->PvpModeEnteredWithTimer);
    EXPECT_EQ(Reported("PvpLobbyButtonTimer"), 1);
    EXPECT_EQ(Reported("PvpSendEvent(PVPOfferLobbyButtonClick)"), 0) << "no panel on the way";
}

TEST_F(PvpArenaOfferTest, ThePanelsEnterAtOnceButtonUsesTheFreeEntryOnce) {
    SetMode("timer");
    PlayerPrefs::SetInt(PvpArenaOffer::AvailableKey, 1);
    // The offer already exists when the key is written, so it has to be told to read it again.
    offer->LoadPvpOfferData();
    Lobby(7);
    view->SwitchOfferPan(true);
    ASSERT_TRUE(Tap(view->_playPVPButton));
    // A second tap before the arena has loaded asks for nothing more.
    Tap(view->_playPVPButton);
    // The results of these two taps are left unchecked, as whether they land does not matter; the
    // single load below does.
    Tap(view->_offerButton);
    Frame();
    EXPECT_EQ(Loads("ArenaPvP_mini"), 1);
    EXPECT_TRUE(offer->PvpModeEnteredWithTimer);
    EXPECT_EQ(Reported("PvpLobbyButtonTimer"), 0) << "reported only from the lobby button";
}

TEST_F(PvpArenaOfferTest, TheVideoEntersOnlyWhenItCompletes) {
    SetMode("timer");
    // Set to true so that the false expected at the end proves a video entry clears it, and is not
    // just its initial value.
    offer->PvpModeEnteredWithTimer = true;  // left from an earlier visit
    Lobby(4);
    ASSERT_TRUE(Tap(view->_offerButton));
    for (RewardedVideoResult result : {RewardedVideoResult::Failed, RewardedVideoResult::Cancelled}) {
        ASSERT_TRUE(Tap(view->_rvOfferButton));
        EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(PVPBattleLobby)");
        ASSERT_TRUE(ads->Answer(result));
        Frame();
        EXPECT_EQ(Loads("ArenaPvP_mini"), 0) << ToString(result);
        EXPECT_TRUE(PanelOpen()) << "the panel stays as it was";
    }
    ASSERT_TRUE(Tap(view->_rvOfferButton));
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    Frame();
    EXPECT_EQ(Loads("ArenaPvP_mini"), 1);
    EXPECT_FALSE(offer->PvpModeEnteredWithTimer) << "a video entry leaves the free entry alone";
    // Three requests, failed, cancelled and completed, but only the last is reported as complete.
    EXPECT_EQ(Reported("PvpLobbyRVRequest"), 3);
    EXPECT_EQ(Reported("PvpLobbyRVComplete"), 1);
}

TEST_F(PvpArenaOfferTest, EnteringPicksAnOpenMonsterExceptAsTheThirdLevel) {
    SetMode("reward");
    int32_t closed = -1;
    // The loop ends as soon as closed is set, so it finds the first closed monster.
    for (int32_t m = 0; m < static_cast<int32_t>(game->playerLevels.size()) && closed < 0; ++m)
        if (!game->IsOpenMonster(m)) closed = m;
    ASSERT_GE(closed, 0) << "a fresh save has closed monsters";
    // With 2 levels completed the arena counts as the third level and the selection is kept; with
    // 4 a closed selection must be replaced by an open monster.
    for (int32_t completed : {2, 4}) {
        SCOPED_TRACE(completed);
        game->countCloseLevels = completed;
        // Selected again in each round, because entering may have changed it.
        game->selectUnit = closed;
        ASSERT_FALSE(game->IsOpenMonster()) << "a closed monster on show in the lobby";
        offer->LoadPVPArena();
        EXPECT_EQ(game->selectUnit == closed, completed == 2);
        EXPECT_TRUE(completed == 2 || game->IsOpenMonster());
        Frame();
    }
    EXPECT_EQ(Loads("ArenaPvP_mini"), 2);
}

TEST_F(PvpArenaOfferTest, ThePanelOpensByItselfAtItsMilestonesOnceEach) {
    SetMode("timer");
    struct Visit {
        int32_t completed;
        bool opens;
    };
    // The milestones are 6, 11 and 16, five levels apart. Each is visited twice to show that the
    // second visit stays quiet, with 5, 7 and 12 as neighbours that do not count.
    const Visit visits[] = {{5, false},  {6, true},   {6, false}, {7, false}, {11, true},
                            {11, false}, {12, false}, {16, true}, {16, false}};
    int popups = 0;
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.completed);
        Lobby(v.completed);
        EXPECT_EQ(PanelOpen(), v.opens);
        popups += v.opens;
        EXPECT_EQ(Reported("PvpSendEvent(PVPOfferAutoPopup)"), popups);
        if (v.opens) {
            // The level count of the last popup is saved, and that is what keeps a second visit at
            // the same count from opening the panel.
            EXPECT_EQ(PlayerPrefs::GetInt(PvpArenaOffer::PopupKey, 0), v.completed);
        }
        LeaveLobby();
    }
    // With no arena on offer nothing opens, and the milestone is left for later.
    SetMode("none");
    Lobby(21);
    EXPECT_FALSE(PanelOpen());
    // 21 is the next milestone, but the saved value stays at 16, so the visit in the reward mode
    // below can still use it.
    EXPECT_EQ(PlayerPrefs::GetInt(PvpArenaOffer::PopupKey, 0), 16);
    LeaveLobby();
    SetMode("reward");
    Lobby(21);
    EXPECT_TRUE(PanelOpen());
}

TEST_F(PvpArenaOfferTest, TheCloseButtonGrowsInThreeSecondsAfterEachOpeningAndEachShowsTheNextMonster) {
    SetMode("reward");
    Lobby(4);
    const int count = static_cast<int>(view->_monsterIcons.size());
    ASSERT_GE(count, 2);
    EXPECT_EQ(ShownPicture(), -1) << "nothing painted before the panel opens";
    // One opening more than there are pictures, so the index wraps: the first shows picture 1,
    // opening number count shows 0, and the last shows 1 again.
    for (int opening = 1; opening <= count + 1; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(Tap(view->_offerButton));
        EXPECT_EQ(ShownPicture(), opening % count);
        EXPECT_FLOAT_EQ(CloseScale(), 0.f);
        Run(2.9);
        EXPECT_FLOAT_EQ(CloseScale(), 0.f) << "not yet";
        // The checks stand at 2.9 s and 3.2 s, on both sides of the three seconds, so the button
        // must have grown to full size within 0.2 s.
        Run(0.3);
        EXPECT_FLOAT_EQ(CloseScale(), 1.f);
        ASSERT_TRUE(Tap(&view->_exitButton->gameObject()));
        EXPECT_FALSE(PanelOpen());
        EXPECT_FALSE(view->_panelOpened);
    }
    // The place in the pictures belongs to the run, not to one lobby visit.
    LeaveLobby();
    Lobby(4);
    Tap(view->_offerButton);
    // The loop made count + 1 openings and this is one more, so the picture is (count + 2) %
    // count: 2 with three or more pictures, 0 with two.
    EXPECT_EQ(ShownPicture(), (count + 2) % count);
}

TEST_F(PvpArenaOfferTest, ButtonAndMarkFollowTheModeAndTheLevel) {
    struct Case {
        const char* mode;
        int32_t completed;
        bool button;
        bool mark;
        bool countdown;
    };
    // The button needs at least 3 completed levels, the mark goes after 4, and the countdown runs
    // only in the timer mode once the button is there. The mode's name is matched exactly, so
    // "Timer" offers nothing, just like "none".
    const Case cases[] = {
        {"timer", 1, false, true, false}, {"timer", 2, false, true, false},  {"timer", 3, true, true, true},
        {"reward", 4, true, true, false}, {"reward", 5, true, false, false}, {"timer", 9, true, false, true},
        {"none", 4, false, false, false}, {"Timer", 4, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(c.completed));
        // The timers and the offer outlive each visit, so the countdown is reset, stopped and
        // allowed to start again; otherwise a case could pass on the previous one's running timer.
        timers->ResetPvpArenaTimer();
        timers->PvPTimer._timerIsRunning = false;
        offer->_startTimer = true;
        SetMode(c.mode);
        Lobby(c.completed);
        EXPECT_EQ(Shown(view->_offerButton), c.button);
        EXPECT_EQ(Shown(view->_pvpIconProgressbar), c.mark);
        EXPECT_EQ(timers->PvPTimer._timerIsRunning, c.countdown);
        LeaveLobby();
    }
}

TEST_F(PvpArenaOfferTest, SwitchingTheRemoteModeOffClosesThePanelAndHidesTheButtonAtOnce) {
    SetMode("timer");
    Lobby(4);
    ASSERT_TRUE(Tap(view->_offerButton));
    ASSERT_TRUE(PanelOpen());
    SetMode("none");
    // No frame is stepped after the switch, so the view has to react to the change itself and not
    // on its next update.
    EXPECT_FALSE(PanelOpen());
    EXPECT_FALSE(Shown(view->_offerButton));
    EXPECT_FALSE(Shown(view->_pvpIconProgressbar));
    EXPECT_EQ(offer->PvpArenaMode, PVPArenaMode::None);
    SetMode("reward");
    EXPECT_TRUE(Shown(view->_offerButton)) << "and back when the arena is offered again";
    EXPECT_FALSE(Shown(view->_timerOfferButton));
}

TEST_F(PvpArenaOfferTest, ResettingTheFreeEntryRestartsTheCountdownAndSavesIt) {
    SetMode("timer");
    game->countCloseLevels = 4;
    // Grants the free entry directly, without waiting for the countdown; this test needs no lobby
    // view.
    offer->EnablePvpMode();
    ASSERT_TRUE(offer->PvpModeAvailable);
    offer->ResetTimer();
    EXPECT_FALSE(offer->PvpModeAvailable);
    EXPECT_EQ(PlayerPrefs::GetInt(PvpArenaOffer::AvailableKey, -1), 0);
    EXPECT_TRUE(timers->PvPTimer._timerIsRunning);
    // Exactly 600, since no frame has run that could take something off.
    EXPECT_FLOAT_EQ(timers->PvPTimer.TimeRemainingSeconds, 600.f);
    // In the reward mode the flag is cleared, and no countdown starts.
    timers->ResetPvpArenaTimer();
    // Stopped by hand, so that a timer found running after the next reset could only have been
    // started by it.
    timers->PvPTimer._timerIsRunning = false;
    SetMode("reward");
    offer->ResetTimer();
    EXPECT_FALSE(timers->PvPTimer._timerIsRunning);
}

}  // namespace
