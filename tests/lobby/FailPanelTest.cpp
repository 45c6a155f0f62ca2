// The fail panel (revive, restart, the way to the lobby with its interstitial) and the
// in-level menu (restart, lobby, the sound and vibration switches), driven by taps.
#include "DebriefFixture.h"
#include "level/AudioControll.h"
#include "level/Player.h"
#include "lobby/DebriefWidgets.h"

namespace lobby_test {
namespace {

// The tests build a level with Load(), drive it by taps and then check the state of the room, the
// calls the ad source recorded and the events the catalogue collected. The fail panel tests lose
// the level with Lose() first; the menu tests open the menu over the loaded level, and one checks
// that a lost level refuses it. A tap that starts a video decides nothing yet: ads->Answer()
// supplies the result, so the order is tap, answer, check. Leaving and reloading are checked only
// after further frames have been stepped.
class FailPanelTest : public DebriefFixture {};

TEST_F(FailPanelTest, CompletedReviveVideoBringsTheMonsterBackIntoTheLevel) {
    Load();
    Lose();
    ASSERT_TRUE(Tap(*room->gameOverUI, DebriefScreens::ReviveButton));
    EXPECT_EQ(catalogue->Count("OnLevelFailRevive"), 1);
    EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(FailRevive)");
    // The capture starts after the tap, so a "Revive()" line can only come from the answer to the
    // video.
    LogCapture logs;
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    EXPECT_EQ(catalogue->Count("RV_Completed_Revive"), 1);
    EXPECT_TRUE(logs.Contains("Revive()"));
    EXPECT_FALSE(room->gameOverUI->activeSelf()) << "the panel closes";
    EXPECT_FALSE(room->isGameOver) << "the level goes on";
    // The revived level can be won as usual.
    Kill(3);
    // A second passes before the check, so the win panel is not demanded in the very frame of the
    // last kill.
    Run(1.0);
    EXPECT_TRUE(room->WinLevel->activeSelf());
}

TEST_F(FailPanelTest, MissedReviveVideoLeavesThePanelAsItWas) {
    // Failed and Cancelled must end alike. Each round loads and loses a level of its own, so the
    // second result is not judged on the panel of the first.
    for (RewardedVideoResult result : {RewardedVideoResult::Failed, RewardedVideoResult::Cancelled}) {
        SCOPED_TRACE(ToString(result));
        Load();
        Lose();
        ASSERT_TRUE(Tap(*room->gameOverUI, DebriefScreens::ReviveButton));
        ASSERT_TRUE(ads->Answer(result));
        // This second gives a late close or revive time to happen; the checks below then prove
        // that the panel stays, not just that it has not closed yet.
        Run(1.0);
        EXPECT_TRUE(room->gameOverUI->activeSelf());
        EXPECT_TRUE(room->isGameOver);
        EXPECT_EQ(catalogue->Count("RV_Completed_Revive"), 0);
        EXPECT_TRUE(Shown(*room->gameOverUI, DebriefScreens::ReviveButton)) << "the player may ask again";
    }
}

TEST_F(FailPanelTest, LobbyShowsTheExitInterstitialOnlyWhereTheLevelAllowsIt) {
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        // The first round records the exit interstitial. Left in the list, that entry could be
        // found by the search below in the second round, where no interstitial may appear.
        ads->calls.clear();
        loadedScenes.clear();
        Load();
        // Set after Load(), which provides the room, and before the tap on the lobby button, whose
        // outcome depends on it.
        room->isShowInterstitial = allowed;
        Lose();
        ASSERT_TRUE(Tap(*room->gameOverUI, DebriefScreens::LobbyButton));
        const bool shown = std::find(ads->calls.begin(), ads->calls.end(),
                                     "ShowInterstitialAd(LevelFailedExitLobby)") != ads->calls.end();
        EXPECT_EQ(shown, allowed);
        EXPECT_EQ(catalogue->Names().back(), "OnLevelFailExitLobby");
        Frame();
        EXPECT_TRUE(Left());
        EXPECT_EQ(game->countCloseLevels, 0) << "a lost level is not counted";
    }
}

TEST_F(FailPanelTest, RestartLoadsTheLevelAgain) {
    Load();
    Lose();
    // Tested after the old room has been destroyed: a Ref turns false then, where a raw pointer
    // would dangle.
    Ref<RoomControll> lost = room;
    ASSERT_TRUE(Tap(*room->gameOverUI, DebriefScreens::RestartButton));
    EXPECT_EQ(catalogue->Count("OnLevelRestarted"), 1);
    // The new room is looked up through GameData::ins once the frames have run, because `room` was
    // set for the lost level.
    engine->StepFrames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "Room");
    ASSERT_TRUE(GameData::ins->roomControll);
    // The old room is gone (a new one may well live at the same address).
    EXPECT_FALSE(lost) << "a new room";
    EXPECT_FALSE(GameData::ins->roomControll->isGameOver);
}

class LevelMenuTest : public DebriefFixture {
protected:
    // Finds the menu of the level loaded last, so it has to be called again after each Load(). It
    // returns void because the ASSERT_ macros leave a function without a value.
    void OpenMenu() {
        menu = GameObject::Find("LevelMenu");
        ASSERT_TRUE(menu);
        ASSERT_TRUE(Tap(*menu, DebriefScreens::MenuButton));
        ASSERT_TRUE(menu->GetComponent<LevelMenu>()->isOpen());
    }
    GameObject* menu = nullptr;
};

TEST_F(LevelMenuTest, MenuPausesTheLevelAndResumes) {
    Load();
    OpenMenu();
    EXPECT_EQ(Time::timeScale(), 0.f) << "the level stands still behind the menu";
    ASSERT_TRUE(Tap(*menu, DebriefScreens::ResumeButton));
    EXPECT_FALSE(menu->GetComponent<LevelMenu>()->isOpen());
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(LevelMenuTest, MenuRestartShowsItsInterstitialAndReloads) {
    Load();
    OpenMenu();
    // Proves the reload: the active scene would be called "Room" with or without one.
    Ref<RoomControll> before = room;
    ASSERT_TRUE(Tap(*menu, DebriefScreens::MenuRestartButton));
    EXPECT_NE(std::find(ads->calls.begin(), ads->calls.end(), "ShowInterstitialAd(GUIRestart)"),
              ads->calls.end());
    EXPECT_EQ(catalogue->Count("OnLevelGUIRestart"), 1);
    // Opening the menu set the global time scale to 0, so the restart has to put it back; a new
    // scene alone is not relied on for that.
    EXPECT_EQ(Time::timeScale(), 1.f) << "the new level does not start frozen";
    engine->StepFrames(2);
    EXPECT_FALSE(before) << "the level was loaded again";
    EXPECT_TRUE(GameData::ins->roomControll);
    EXPECT_EQ(SceneManager::activeSceneName(), "Room");
}

TEST_F(LevelMenuTest, MenuLobbyGoesToTheLobby) {
    Load();
    OpenMenu();
    ASSERT_TRUE(Tap(*menu, DebriefScreens::MenuLobbyButton));
    EXPECT_EQ(catalogue->Count("OnLevelGUIExitLobby"), 1);
    Frame();
    EXPECT_TRUE(Left());
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(LevelMenuTest, SwitchesSaveTheirSettingReportItAndShowIt) {
    Load();
    OpenMenu();
    auto* levelMenu = menu->GetComponent<LevelMenu>();
    Image* soundIcon = levelMenu->audioControll->icoAudio.get();
    Image* vibrationIcon = levelMenu->icoVibration.get();
    ASSERT_TRUE(soundIcon && vibrationIcon);
    // Both icons are expected to start in their on state, which makes the first tap on each switch
    // a change to 0.
    EXPECT_EQ(soundIcon->sprite, levelMenu->audioControll->onAudio);
    EXPECT_EQ(vibrationIcon->sprite, levelMenu->onVibration);

    ASSERT_TRUE(Tap(*menu, DebriefScreens::SoundButton));
    // The default of -1 tells a setting that was never saved from a saved 0.
    EXPECT_EQ(settings.GetInt("Audio", -1), 0);
    EXPECT_EQ(catalogue->Names().back(), "OnLevelSoundButton(0)");
    EXPECT_EQ(soundIcon->sprite, levelMenu->audioControll->offAudio);
    ASSERT_TRUE(Tap(*menu, DebriefScreens::VibrationButton));
    EXPECT_EQ(settings.GetInt("Vibration", -1), 0);
    EXPECT_EQ(catalogue->Names().back(), "OnLevelVibroButton(0)");
    EXPECT_EQ(vibrationIcon->sprite, levelMenu->offVibration);
    // Sound goes back on while vibration stays off. The two settings now differ, so a level that
    // mixed them up when reading them would show the wrong icons below.
    ASSERT_TRUE(Tap(*menu, DebriefScreens::SoundButton));
    EXPECT_EQ(settings.GetInt("Audio", -1), 1);
    EXPECT_EQ(soundIcon->sprite, levelMenu->audioControll->onAudio);

    // The next level reads the saved switches.
    Load();
    OpenMenu();
    // The old pointer belongs to the menu of the previous level; the component is taken again from
    // the menu that OpenMenu() has just found.
    levelMenu = menu->GetComponent<LevelMenu>();
    EXPECT_EQ(levelMenu->icoVibration->sprite, levelMenu->offVibration);
    EXPECT_EQ(levelMenu->audioControll->icoAudio->sprite, levelMenu->audioControll->onAudio);
}

TEST_F(LevelMenuTest, DecidedLevelKeepsTheMenuShut) {
    Load();
    Lose();
    menu = GameObject::Find("LevelMenu");
    ASSERT_TRUE(menu);
    EXPECT_FALSE(Tap(*menu, DebriefScreens::MenuButton)) << "the fail panel covers the gear";
    // Calling Open() directly goes round the panel that covers the button, so this shows that the
    // menu itself refuses once the level is decided. A refused call must not touch the time scale
    // either.
    menu->GetComponent<LevelMenu>()->Open();
    EXPECT_FALSE(menu->GetComponent<LevelMenu>()->isOpen());
    EXPECT_EQ(Time::timeScale(), 1.f);
}

}  // namespace
}  // namespace lobby_test
