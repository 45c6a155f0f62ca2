// The lobby as a player meets it: stepping through the monsters, the one shown after a boss
// level, what it offers for an open, a closed and a reachable monster, the skins a closed
// monster is shown in, the way into a level or the arena, trying and opening a monster for
// a video, the celebration, the progress bar, the shop's button and its opening by itself.
#include <gtest/gtest.h>

#include "LobbyScene.h"
#include "abilities/PowerUp.h"
#include "core/PauseGame.h"
#include "lobby/LevelProgress.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lobby_test {
namespace {

// The tests open the lobby through LobbyFixture, then tap its buttons or call BuildPlayer
// directly, and check the model on show, the saved settings, the recorded events and ad calls, and
// the scenes asked for. What the lobby should find at its start has to be in place before the
// scene is built: through the `edit` function of Open(), or in the settings before Open() is
// called. Videos stay undecided until ads->Answer(). Tests with a table of cases call TearDown()
// and SetUp() after each one, so that every Open() gets a fixture of its own.
constexpr int kYeti = 5;    // closed, opens after level 12
constexpr int kWailor = 3;  // closed, opens after level 6; skins shown in the order 2, 1, 3
constexpr int kDragon = 6;  // unique: open from the start

using LobbyTest = LobbyFixture;

// Goes round the end of the list in both directions, from 0 back to the last monster and forward
// to 0 again; the third tap is an ordinary step from 0 to 1.
TEST_F(LobbyTest, SteppingWrapsBothWaysAndSavesTheSelection) {
    Open(1);
    const int last = static_cast<int>(gd->playerUnits.size()) - 1;
    ASSERT_EQ(ShownModel(), 0);
    ASSERT_TRUE(Tap(content::LobbyPrewButton));
    EXPECT_EQ(gd->selectUnit, last) << "previous from the first monster shows the last";
    EXPECT_EQ(ShownModel(), last);
    EXPECT_TRUE(Shown(lobby->world[static_cast<size_t>(last)])) << "in its own surroundings";
    EXPECT_FALSE(Shown(lobby->world[0]));
    EXPECT_EQ(settings.GetInt("numMark"), last);
    ASSERT_TRUE(Tap(content::LobbyNextButton));
    EXPECT_EQ(gd->selectUnit, 0) << "next from the last shows the first";
    EXPECT_EQ(ShownModel(), 0);
    EXPECT_EQ(settings.GetInt("numMark"), 0);
    EXPECT_EQ(catalogue->Count("Button_Previous_Monster"), 1);
    EXPECT_EQ(catalogue->Count("Button_Next_Monster"), 1);
    ASSERT_TRUE(Tap(content::LobbyNextButton));
    EXPECT_EQ(lobby->textMonsterName->text, "SPIDER");
}

// At a multiple of five the lobby drops the selection it was left with: 5 completed levels give
// monster 2, 10 give 4, 15 give 5, 20 give 6, and 25 go back to 0. Zero counts as a multiple too
// and gives monster 0. The case with 7 is the control, where the Wailor, index 3, stays.
TEST_F(LobbyTest, AfterEveryFifthLevelTheLobbyShowsTheMonsterTheBossWinOffered) {
    const struct {
        int completed, shown;
    } cases[] = {{0, 0}, {5, 2}, {10, 4}, {15, 5}, {20, 6}, {25, 0}, {7, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("completed " + std::to_string(c.completed));
        // The player left the lobby on the Wailor last time.
        Open(c.completed, 0, [](GameData& g) { g.selectUnit = kWailor; });
        // The edit above set the selection to 3 before the scene was built, so any other value
        // here was chosen by the lobby as it started.
        EXPECT_EQ(gd->selectUnit, c.shown);
        EXPECT_EQ(ShownModel(), c.shown);
        EXPECT_EQ(catalogue->Count("Lobby_Loaded"), 1);
        // GoogleTest runs these two only around the whole test, so each case renews the fixture by
        // hand. Ending on SetUp() keeps the pairs balanced, since the framework calls the last
        // TearDown() itself.
        TearDown();
        SetUp();
    }
}

// In each case exactly one of play, trial and unlock is offered. The Yeti's cases sit on both
// sides of its limit: with 11 levels completed it can only be tried, and from exactly 12 on it can
// be opened. The Dragon and monster 0 are open after 3 levels without reaching any limit.
TEST_F(LobbyTest, AMonsterOffersPlayTrialOrOpeningByTheLevelsItNeeds) {
    const struct {
        int completed, monster;
        bool play, trial, unlock;
        const char* lockText;
    } cases[] = {
        {11, kYeti, false, true, false, "UNLOCKS AFTER LEVEL 12"},
        {12, kYeti, false, false, true, nullptr},
        {13, kYeti, false, false, true, nullptr},
        {3, kDragon, true, false, false, nullptr},
        {3, 0, true, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("monster " + std::to_string(c.monster) + " after " + std::to_string(c.completed));
        Open(c.completed, 0, [&](GameData& g) { g.selectUnit = c.monster; });
        // Makes sure the case tests the monster it names. None of the completed counts is a
        // multiple of five, so the lobby keeps the selection it is given.
        ASSERT_EQ(gd->selectUnit, c.monster);
        EXPECT_EQ(Shown(lobby->buttonPlay), c.play);
        EXPECT_EQ(Shown(lobby->powerUpPanel), c.play) << "the upgrades go with play";
        EXPECT_EQ(Shown(lobby->buttonTry), c.trial);
        EXPECT_EQ(Shown(lobby->lockedPanel), c.trial);
        EXPECT_EQ(Shown(lobby->buttonUnlockMonster), c.unlock);
        // A null text marks the cases in which the locked panel is hidden and its text does not
        // matter.
        if (c.lockText) {
            EXPECT_EQ(lobby->textLevelLock->text, c.lockText);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LobbyTest, AClosedMonsterIsShownInTheNextSkinOfItsOrderAtEveryStop) {
    // The Wailor owns its Coral skin and wears it; it opens after level 6, the player has 3.
    settings.SetInt("CorrectOldSave", 1);  // a save of the current layout
    // Both values have to be saved before Open(), which creates the game data that is expected to
    // take them up.
    settings.SetInt("Player_OpenSkinWailor_2", 1);
    settings.SetInt("Player_NumSkinWailor", 2);
    Open(3);
    const std::vector<int32_t>& order = gd->kitSkinsMonsters[kWailor].skins;
    ASSERT_EQ(order, (std::vector<int32_t>{2, 1, 3}));
    // Each stop moves one place on in the order {2, 1, 3} and wraps at its end, which gives the
    // skins 1, 3, 2 and 1. The first stop already shows the second entry, not the first.
    const int32_t expected[] = {order[1], order[2], order[0], order[1]};
    const int32_t worn[] = {2, 0, 0, 0};
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE("stop " + std::to_string(visit + 1));
        // Puts the selection on monster 2 without refreshing the lobby, so each round makes
        // exactly one step onto the Wailor and dresses it once.
        gd->selectUnit = kWailor - 1;
        lobby->SelectNext();
        EXPECT_EQ(LobbySkin(kWailor).shownSkin(), expected[visit]);
        EXPECT_EQ(BodyTexture(kWailor), SkinControll::SkinTexture(gd->SkinTexture(kWailor, expected[visit])))
            << "the model shows it";
        // The displayed skin is also kept here, and the trial and unlock videos are expected to
        // name their placement after it.
        EXPECT_EQ(gd->playerLevels[kWailor].numLockSkinMonster, expected[visit]);
        EXPECT_EQ(gd->playerUnits[kWailor].numSkin, worn[visit])
            << "the first dressing of the visit leaves the worn skin alone; later ones take it off";
    }
    // In memory numSkin has been 0 since the second stop, while the saved number is still the 2
    // written at the top.
    EXPECT_EQ(settings.GetInt("Player_NumSkinWailor"), 2) << "taking it off is not saved by itself";
}

TEST_F(LobbyTest, AClosedMonsterOnShowAtTheStartIsInItsDisplaySkin) {
    // The Yeti (shown in Ember, then Swamp) was on show when the player left the lobby.
    Open(3, 0, [](GameData& g) { g.selectUnit = kYeti; });
    Run(0.5);  // every start has run, the shop's and the models' included
    // The second entry of the order is what a single dressing shows. A start that dressed the
    // model twice would already have moved past it.
    const int32_t first = gd->kitSkinsMonsters[kYeti].skins[1];
    EXPECT_EQ(gd->playerLevels[kYeti].numLockSkinMonster, first);
    EXPECT_EQ(BodyTexture(kYeti), SkinControll::SkinTexture(gd->SkinTexture(kYeti, first)));
    ASSERT_TRUE(Tap(lobby->buttonTry));
    EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(TryMonster" + gd->GetNameSkin(first) + ")");
}

TEST_F(LobbyTest, AnOpenMonsterKeepsItsSkinWhateverLevelItWasOpenedAt) {
    // A boss win opened the Cyclops (it opens after level 9) early, in its Royal skin.
    Open(6, 0, [](GameData& g) {
        // Only 6 of the 9 levels are completed, so this flag alone makes the Cyclops open. The
        // selection starts on 3, one step before it.
        g.playerLevels[4].isOpen = true;
        g.playerUnits[4].skins[2].isOpen = true;
        g.playerUnits[4].numSkin = 2;
        g.selectUnit = 3;
    });
    // One visit would not be enough: a closed monster changes its skin at every stop, so the
    // repeated steps from 3 to 4 and back show that this one does not.
    for (int i = 0; i < 3; ++i) {
        lobby->SelectNext();
        ASSERT_EQ(gd->selectUnit, 4);
        EXPECT_EQ(LobbySkin(4).shownSkin(), 2);
        EXPECT_EQ(gd->playerUnits[4].numSkin, 2);
        EXPECT_TRUE(Shown(lobby->buttonPlay));
        lobby->SelectPrew();
    }
}

// The arena needs both exactly 2 completed levels and a mode other than None. Otherwise the level
// after the completed ones is loaded: 2 completed with None give Level_3, and 3 completed give
// Level_4 even though the mode is Timer.
TEST_F(LobbyTest, PlayLoadsTheNextLevelOrTheArenaAtTwoCompletedLevels) {
    const struct {
        int completed;
        PVPArenaMode mode;
        const char* scene;
    } cases[] = {{2, PVPArenaMode::Timer, GameData::ArenaScene},
                 {2, PVPArenaMode::Reward, GameData::ArenaScene},
                 {2, PVPArenaMode::None, "Level_3"},
                 {3, PVPArenaMode::Timer, "Level_4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.completed) + " " + ToString(c.mode));
        // Its constructor installs it as the remote config and its destructor sets the instance
        // back to null, so it has to exist before the play button reads the mode and live until
        // the round ends.
        RemoteArena remote(c.mode);
        Open(c.completed);
        // The lobby goes with the scene that the first tap asks for.
        const Ref<GameObject> play = lobby->buttonPlay;
        ASSERT_TRUE(Tap(play));
        // The result is not checked, because the button may already be gone with the lobby. What
        // matters is that the second tap adds neither a scene nor an event.
        Tap(play);
        Frame();
        EXPECT_EQ(loadedScenes, std::vector<std::string>{c.scene}) << "asked for once";
        EXPECT_EQ(catalogue->Count("OnLevelStartedPlayButton"), 1);
        TearDown();
        SetUp();
    }
}

// Only a completed video starts the trial; a null scene marks the results that must lead nowhere.
// The way in is the same as for play: 3 completed levels lead to Level_4, and 2 lead to the arena
// because the remote mode is Reward.
TEST_F(LobbyTest, ACompletedTrialPlaysTheClosedMonsterForOneLevel) {
    const struct {
        int completed;
        RewardedVideoResult result;
        const char* scene;
    } cases[] = {{3, RewardedVideoResult::Failed, nullptr},
                 {3, RewardedVideoResult::Cancelled, nullptr},
                 {3, RewardedVideoResult::Completed, "Level_4"},
                 {2, RewardedVideoResult::Completed, GameData::ArenaScene}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.completed) + " " + ToString(c.result));
        RemoteArena remote(PVPArenaMode::Reward);
        Open(c.completed, 0, [](GameData& g) { g.selectUnit = kYeti; });
        // Read before the tap, so the placement is compared with the skin on display at the moment
        // the trial is asked for.
        const std::string skin = gd->GetNameSkin(gd->playerLevels[kYeti].numLockSkinMonster);
        ASSERT_TRUE(Tap(lobby->buttonTry));
        EXPECT_EQ(catalogue->Count("Button_Try_Monster"), 1);
        EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(TryMonster" + skin + ")")
            << "the placement names the skin the monster is shown in";
        ASSERT_TRUE(ads->Answer(c.result));
        Frame();
        const bool taken = c.scene != nullptr;
        // The trial is a loan: isForRent is set, while IsOpenMonster() stays false below whatever
        // the result was.
        EXPECT_EQ(gd->isForRent, taken);
        EXPECT_EQ(catalogue->Count("RV_Completed_Try_Monster"), taken ? 1 : 0);
        EXPECT_EQ(loadedScenes, taken ? std::vector<std::string>{c.scene} : std::vector<std::string>{});
        EXPECT_EQ(gd->selectUnit, kYeti) << "the trial plays the monster on show";
        EXPECT_FALSE(gd->IsOpenMonster(kYeti));
        TearDown();
        SetUp();
    }
}

TEST_F(LobbyTest, AVideoOpensAReachedMonsterForGoodWithACelebration) {
    Open(12, 0, [](GameData& g) { g.selectUnit = kYeti; });
    ASSERT_TRUE(Tap(lobby->buttonUnlockMonster));
    EXPECT_EQ(catalogue->Count("Button_Unlock_Monster"), 1);
    const std::string skin = gd->GetNameSkin(gd->playerLevels[kYeti].numLockSkinMonster);
    EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(BuyMonster" + skin + ")");
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    EXPECT_TRUE(gd->IsOpenMonster(kYeti));
    EXPECT_EQ(settings.GetInt("Player_OpenMonsterYeti"), 1);
    EXPECT_TRUE(lobby->isLockGame) << "the lobby holds still while the monster is celebrated";
    // The checks follow a timeline that starts at the answer. The monster is open and saved at
    // once; at 0.6 s the play button has replaced the unlock button, but the animation is not
    // there yet; at 0.9 s it shows. At about 2.1 s the lock is gone while the animation still
    // runs, and at about 3.1 s it is hidden again.
    Run(0.6);
    EXPECT_TRUE(Shown(lobby->buttonPlay)) << "the open monster plays";
    EXPECT_FALSE(Shown(lobby->buttonUnlockMonster));
    EXPECT_FALSE(Shown(lobby->animationOpenMonster));
    Run(0.3);
    EXPECT_TRUE(Shown(lobby->animationOpenMonster));
    // Locked until 2 s after the video: stepping and playing do nothing yet.
    EXPECT_FALSE(Tap(content::LobbyNextButton) && gd->selectUnit != kYeti);
    EXPECT_EQ(gd->selectUnit, kYeti);
    // Called directly rather than by a tap, so it is the lock that has to stop it and not
    // something lying over the button.
    lobby->PlayGame();
    Frame();
    EXPECT_TRUE(loadedScenes.empty());
    Run(1.2);
    EXPECT_FALSE(lobby->isLockGame);
    EXPECT_TRUE(Shown(lobby->animationOpenMonster));
    Run(1.0);
    EXPECT_FALSE(Shown(lobby->animationOpenMonster));
}

// With 12 levels completed the Yeti can be opened, so without the lock UnlockMonsterForReward()
// would have a video to ask for. The methods are called directly because the lock must hold in
// each of them, whatever the screen lets through.
TEST_F(LobbyTest, ALockedLobbyIgnoresEveryButton) {
    Open(12, 0, [](GameData& g) { g.selectUnit = kYeti; });
    lobby->isLockGame = true;
    lobby->SelectNext();
    lobby->SelectPrew();
    lobby->PlayGameForRent();
    lobby->UnlockMonsterForReward();
    lobby->PlayGame();
    Frame();
    EXPECT_EQ(gd->selectUnit, kYeti);
    EXPECT_TRUE(loadedScenes.empty());
    EXPECT_EQ(ads->calls.size(), 0u);
    // A refused call must not report its button either, so the lock has to be checked before the
    // event is sent and not just before the action.
    for (const char* name : {"Button_Next_Monster", "Button_Previous_Monster", "Button_Try_Monster",
                             "Button_Unlock_Monster", "OnLevelStartedPlayButton"})
        EXPECT_EQ(catalogue->Count(name), 0) << name;
}

// The bar shows the group of five that holds the next level. With 7 completed that is level 8, so
// the group runs from 6 to 10: 6 and 7 are passed, 8 is current, 9 and 10 lie ahead. With 5
// completed a new group has begun and its first point is current; with 4 the last point of the
// first group is.
TEST_F(LobbyTest, TheProgressBarShowsTheCurrentGroupOfFiveLevels) {
    enum State { Passed, Current, Ahead };
    const struct {
        int completed;
        const char* numbers[5];
        State states[5];
    } cases[] = {{5, {"6", "7", "8", "9", "10"}, {Current, Ahead, Ahead, Ahead, Ahead}},
                 {7, {"6", "7", "8", "9", "10"}, {Passed, Passed, Current, Ahead, Ahead}},
                 {0, {"1", "2", "3", "4", "5"}, {Current, Ahead, Ahead, Ahead, Ahead}},
                 {4, {"1", "2", "3", "4", "5"}, {Passed, Passed, Passed, Passed, Current}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("completed " + std::to_string(c.completed));
        Open(c.completed);
        std::vector<ProgressPointLevel*> points = FindObjectsOfType<ProgressPointLevel>();
        ASSERT_EQ(points.size(), 5u);
        // The order in which the objects are found is not relied on; sorting by `level` lines the
        // points up with the columns of the table.
        std::sort(points.begin(), points.end(), [](auto* a, auto* b) { return a->level < b->level; });
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            const ProgressPointLevel& p = *points[static_cast<size_t>(i)];
            const Color on = p.activatedColor, off = p.deactivatedColor;
            EXPECT_EQ(p.textNumLevel->text, c.numbers[i]);
            const State s = c.states[i];
            // Three colours together tell the states apart. A passed point has its main and child
            // images on and its number off; the current one has only the child image off; a point
            // ahead has both images off and its number on.
            EXPECT_EQ(p.mainImage->color, s == Ahead ? off : on);
            EXPECT_EQ(p.childImage->color, s == Passed ? on : off);
            EXPECT_EQ(p.textNumLevel->color, s == Passed ? off : on);
            // A point may have no line image, so the line is checked only where there is one.
            if (p.lineImage) {
                EXPECT_EQ(p.lineImage->color, s == Ahead ? off : on);
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LobbyTest, TheShopButtonShowsOnceALevelIsCompleted) {
    for (int completed : {0, 1}) {
        SCOPED_TRACE(completed);
        Open(completed);
        const ControllOpenUIEllement* control = FindObjectOfType<ControllOpenUIEllement>();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Shown(control->shopSkin), completed > 0);
        TearDown();
        SetUp();
    }
}

// Two completed counts open the shop, 3 and 7, and only with at least one level played in this
// run. The cases with 4 and 6 lie just beside them, {3, 0} has the right count but no level from
// this run, and in the last case every skin of monster 0 is already open, so the shop stays shut.
TEST_F(LobbyTest, TheShopOpensByItselfAtThreeAndSevenLevelsOnlyAfterALevelOfThisRun) {
    const struct {
        int completed, played;
        bool allSkinsOpen, opens;
    } cases[] = {{3, 0, false, false}, {3, 1, false, true},  {7, 2, false, true},
                 {4, 1, false, false}, {6, 1, false, false}, {3, 1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.completed) + " completed, " + std::to_string(c.played) + " this run" +
                     (c.allSkinsOpen ? ", every skin open" : ""));
        // The edit runs after the counts are set and before the scene is built, so the lobby
        // already finds the skins open when it decides about the shop.
        Open(c.completed, c.played, [&](GameData& g) {
            if (c.allSkinsOpen)
                for (TextureSkinPack& skin : g.playerUnits[0].skins) skin.isOpen = true;
        });
        EXPECT_EQ(lobby->shop->IsOpen(), c.opens);
        EXPECT_EQ(catalogue->Count("Skin_Shop_Opened"), c.opens ? 1 : 0);
        EXPECT_EQ(Shown(lobby->buttonPlay), !c.opens) << "the shop covers the lobby";
        if (c.opens) {
            // Closed as a player closes it: the lobby is back.
            ASSERT_TRUE(Tap(Named("Close")));
            EXPECT_FALSE(lobby->shop->IsOpen());
            EXPECT_TRUE(Shown(lobby->buttonPlay));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LobbyTest, ASwipeStepsTheMonsterAndTheShopDressesTheLobbyModelOnClosing) {
    Open(1);
    // A finger pushing the monsters to the left brings the next one in.
    Input::InjectTouch(0, TouchPhase::Began, {400.f, 650.f});
    Frame();
    // The finger moves 100 pixels to the left at an unchanged height. Each phase gets a Frame() of
    // its own, so the lobby meets began, moved and ended one after the other.
    Input::InjectTouch(0, TouchPhase::Moved, {300.f, 650.f});
    Frame();
    Input::InjectTouch(0, TouchPhase::Ended, {300.f, 650.f});
    Frame();
    Frame();
    EXPECT_EQ(gd->selectUnit, 1);
    EXPECT_EQ(ShownModel(), 1);
    // In the shop the Alien is given its Frost skin; back in the lobby its model wears it.
    gd->selectUnit = 0;
    // Assigning selectUnit does not refresh the lobby; UpdateMark() brings the display in line
    // with it before the shop opens.
    lobby->UpdateMark();
    gd->coins = 600;
    lobby->shop->OpenShop();
    lobby->shop->SelectSkinButton(2);
    lobby->shop->CloseShop();
    EXPECT_EQ(gd->playerUnits[0].numSkin, 2);
    EXPECT_EQ(LobbySkin(0).shownSkin(), 2);
    EXPECT_TRUE(Shown(lobby->buttonPlay));
}

}  // namespace
}  // namespace lobby_test

namespace lobby_test {
namespace {

// The engine's mixer as the boot scene sets it up, and the pause controller over it.
AudioMixer& GameMixer() {
    AudioMixer& mixer = Engine::Current()->GetSystem<AudioSystem>().mixer();
    // The group is the sign that the mixer is already set up, so another call returns it without
    // adding the group and its parameters again.
    if (!mixer.HasGroup("Voices")) {
        mixer.AddGroup("Voices");
        // "Volume" acts on the master group and so on all sound, "Scream" on the voices alone.
        // That lets the popup hold the voices while the sound switch works independently.
        mixer.ExposeParameter("Volume", "Master");
        mixer.ExposeParameter("Scream", "Voices");
    }
    return mixer;
}

TEST_F(LobbyTest, TheSettingsSwitchSoundAndVibrationAndHoldTheVoicesWhileOpen) {
    AudioMixer& mixer = GameMixer();
    {
        BuildScope scope;
        GameObject* pause = GameObject::Create("PauseGame");
        pause->AddComponent<PauseGame>()->audioMixer = &mixer;
        // Open() loads the lobby scene after this, which would otherwise take the pause controller
        // away with the scene it was created in.
        DontDestroyOnLoad(pause);
    }
    Open(1);
    // Starts at a value that is neither of the expected levels, -80 and 0, so a read that left it
    // untouched could not pass.
    float level = 1.f;
    ASSERT_TRUE(Tap(content::LobbySettingsButton));
    ASSERT_TRUE(mixer.GetFloat("Scream", level));
    EXPECT_FLOAT_EQ(level, -80.f) << "the monster's voice holds still behind the popup";
    ASSERT_TRUE(Tap("ButtonSound"));
    EXPECT_EQ(settings.GetInt("Audio"), 0);
    ASSERT_TRUE(mixer.GetFloat("Volume", level));
    EXPECT_FLOAT_EQ(level, -80.f);
    ASSERT_TRUE(Tap("ButtonVibration"));
    EXPECT_EQ(settings.GetInt("Vibration"), 0);
    EXPECT_EQ(catalogue->Count("OnLevelSoundButton(0)"), 1);
    EXPECT_EQ(catalogue->Count("OnLevelVibroButton(0)"), 1);
    ASSERT_TRUE(Tap("ButtonClose"));
    EXPECT_FALSE(Named("Popup"));
    ASSERT_TRUE(mixer.GetFloat("Scream", level));
    EXPECT_FLOAT_EQ(level, 0.f);
    // Tap() returns true only when the button itself takes the touch, so a leftover of the popup
    // lying over it would fail here.
    EXPECT_TRUE(Tap(lobby->buttonPlay)) << "nothing is left over the lobby";
}

TEST_F(LobbyTest, TheCoinsOfferPaysFiveHundredForAVideoAndTheCounterCountsToThem) {
    Open(1, 0, [](GameData& g) { g.coins = 150; });
    ASSERT_TRUE(Tap("CoinsOffer"));
    EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(coinOffer)");
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    // The 500 coins are added to the 150 and saved as soon as the video is answered. The counter
    // on the screen takes time to reach 650, which is why it is read only after the run below.
    EXPECT_EQ(gd->coins, 650);
    EXPECT_EQ(settings.GetInt("Coins"), 650);
    Run(3.0);
    const auto* counter = FindObjectOfType<LobbyCoinCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->shown(), 650);
    // In the shop the same offer also brings back the random skin for coins.
    gd->playerUnits[0].levelLock_skin = gd->playerUnits[0].monsterLevel;
    lobby->shop->OpenShop();
    Frame();
    EXPECT_FALSE(Shown(lobby->shop->randomButtonCoins));
    // Named() returns only objects that are active in the hierarchy. With the lobby's interface
    // away behind the shop, the same name now finds the shop's offer, which raises 650 to 1150.
    ASSERT_TRUE(Tap(Named("CoinsOffer")));
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    Frame();
    EXPECT_EQ(gd->coins, 1150);
    EXPECT_TRUE(Shown(lobby->shop->randomButtonCoins));
}

}  // namespace
}  // namespace lobby_test
