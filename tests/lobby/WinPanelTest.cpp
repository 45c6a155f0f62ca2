// The win panel: what it pays (the plain 100, or the claim's multiple instead of it), the
// coin figure, what it offers after boss and ordinary levels, and taking or missing the
// offer's video.
#include <algorithm>

#include "DebriefFixture.h"

namespace lobby_test {
namespace {

using Offer = WinPanelMeneger::Offer;

// Plays the end of a won level: a test arranges the saved game, loads the level, shows the win
// panel, taps its buttons and answers the rewarded video by hand. The skins are set before Load,
// while changes to the room or to the panel itself come between Load and ShowWin, since Load
// provides those objects and ShowWin settles the offer. The outcome is read from the coins in
// memory and in the save, the coin figure, the offer fields and whether the level has been left.
class WinPanelTest : public DebriefFixture {};

// ---------------------------------------------------------------- paying

struct ClaimCase {
    const char* name;
    bool boss;
    int kills;
    // An ordinary level pays 100 for each kill, so 0 kills pay 0 and 3 pay 300; a boss level pays
    // 500 whatever the kills.
    int paid;
};

// GoogleTest prints a parameter with this operator, so a failure shows the case's name instead of
// its raw bytes.
std::ostream& operator<<(std::ostream& os, const ClaimCase& c) {
    return os << c.name;
}

class ClaimTest : public DebriefFixture, public ::testing::WithParamInterface<ClaimCase> {};

// The case name becomes part of the test's name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Levels, ClaimTest,
                         ::testing::Values(ClaimCase{"OrdinaryNoKill", false, 0, 0},
                                           ClaimCase{"OrdinaryTwoKills", false, 2, 200},
                                           ClaimCase{"OrdinaryThreeKills", false, 3, 300},
                                           ClaimCase{"BossNoKill", true, 0, 500},
                                           ClaimCase{"BossTwoKills", true, 2, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ClaimTest, ClaimPaysTheMultipleInsteadOfTheHundredAndMovesOnAfterItsTimer) {
    const ClaimCase& c = GetParam();
    // Nothing left to offer, so the panel shows the plain win with its claim.
    OpenEverySkin();
    // Open skins alone are not enough: a boss level can still offer a closed monster, and the
    // panel would then not be the plain win.
    for (PlayerLevel& monster : game->playerLevels) monster.isOpen = true;
    Load();
    room->isBossLevel = c.boss;
    Kill(c.kills);
    ShowWin();
    ASSERT_EQ(winPanel->offer(), Offer::None);
    // Read once the panel is up, so the differences below measure only what the claim pays.
    const int before = game->coins;
    ASSERT_TRUE(Tap(*room->WinLevel, DebriefScreens::ClaimButton));
    EXPECT_EQ(catalogue->Count("OnLevelClaimXButton"), 1);
    ASSERT_EQ(ads->calls.back(), "ShowRewardedVideo(DebriefClaimReward)");
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    EXPECT_EQ(game->coins, before + c.paid) << "the claim replaces the base reward";
    EXPECT_EQ(SavedCoins(), before + c.paid);
    EXPECT_EQ(catalogue->Count("RV_Completed_ClaimX"), 1);
    // The payment is already in the save without a frame having run; the figure is read only after
    // two frames.
    Frame();
    Frame();
    EXPECT_EQ(CoinFigure(), "+" + std::to_string(c.paid));

    // The timer alone ends a claimed win; the panel's other ways take no tap meanwhile.
    EXPECT_FALSE(Tap(*room->WinLevel, DebriefScreens::NextButton)) << "the panel is settled";
    // This is the call behind Next, made directly because the settled panel refuses the tap; it
    // must neither pay nor leave.
    ui->ContinueWin();
    // The two runs bracket the timer: with the 3.4 s named below, the checks fall at about 3.2 s,
    // still in the level, and 3.6 s, gone.
    Run(FinalGameUI::TimeToMainMenu - 0.2);
    EXPECT_FALSE(Left());
    Run(0.4);
    EXPECT_TRUE(Left()) << "3.4 s after the claim the lobby loads";
    EXPECT_EQ(game->countCloseLevels, 1) << "the level is counted once";
    EXPECT_EQ(SavedCoins(), before + c.paid) << "never the plain 100 on top";
    EXPECT_EQ(catalogue->Count("OnLevelNextButton"), 0);
}

TEST_F(WinPanelTest, ClaimOfOneKillLeavesTheFigureAsItWas) {
    OpenEverySkin();
    Load();
    Kill(1);
    ShowWin();
    ASSERT_EQ(CoinFigure(), "+100") << "the figure shows the base reward at once";
    // saveCoint holds the amount last written to the figure. One kill claims 1 x 100, the same
    // amount, and that is the case in which the text is not written again.
    EXPECT_EQ(ui->textCoins->saveCoint, 100);
    // Whatever the figure shows stays unless it is written again.
    ui->textCoins->textCoins->text = "untouched";
    ASSERT_TRUE(Tap(*room->WinLevel, DebriefScreens::ClaimButton));
    ads->Answer(RewardedVideoResult::Completed);
    engine->StepFrames(3);
    EXPECT_EQ(CoinFigure(), "untouched") << "1 x 100 is what it had written";
    EXPECT_EQ(ui->textCoins->saveCoint, 100);
    EXPECT_TRUE(ui->textCoins->toDoAction) << "the figure keeps the action it is handed";
    EXPECT_FALSE(Left()) << "and never runs it: the timer moves on";
}

// The skins are left as the fixture has them, so an offer is on show and Next is pressed past it;
// the plain 100 is paid all the same.
TEST_F(WinPanelTest, NextPaysTheHundredAndCountsTheLevel) {
    Load();
    ShowWin();
    const int before = game->coins;
    ASSERT_TRUE(Tap(*room->WinLevel, DebriefScreens::NextButton));
    EXPECT_EQ(SavedCoins(), before + 100);
    EXPECT_EQ(catalogue->Count("OnLevelNextButton"), 1);
    // A second press before the lobby has loaded finds the level already left.
    ui->ContinueWin();
    EXPECT_EQ(SavedCoins(), before + 100);
    Frame();
    // One frame is enough here, unlike after a claim, which waits for its timer.
    EXPECT_TRUE(Left());
    EXPECT_EQ(game->countCloseLevels, 1) << "counted once";
}

// Pairs a button that asks for a video with an answer that must not pay.
struct MissCase {
    const char* button;
    RewardedVideoResult result;
};

TEST_F(WinPanelTest, FailedOrCancelledVideoPaysAndOpensNothing) {
    const MissCase cases[] = {{DebriefScreens::ClaimButton, RewardedVideoResult::Failed},
                              {DebriefScreens::ClaimButton, RewardedVideoResult::Cancelled},
                              {DebriefScreens::GetSkinButton, RewardedVideoResult::Failed},
                              {DebriefScreens::GetSkinButton, RewardedVideoResult::Cancelled}};
    for (const MissCase& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + ToString(c.result));
        // Compared as a std::string, because two const char* would compare addresses and not text.
        const bool claim = std::string(c.button) == DebriefScreens::ClaimButton;
        // The claim rounds open every skin, so the first monster's are closed again each time; the
        // skin button appears only when there is one to offer.
        SetSkins(0, {});
        if (claim) OpenEverySkin();
        Load();
        Kill(2);
        ShowWin();
        const int before = game->coins;
        ASSERT_TRUE(Tap(*room->WinLevel, c.button));
        ASSERT_TRUE(ads->Answer(c.result));
        // Four seconds is longer than a claim's 3.4 s timer, so a timer wrongly started by the
        // missed video would have left the level by now.
        Run(4.0);
        EXPECT_EQ(SavedCoins(), before);
        // Skin 1 is open in the claim rounds only because OpenEverySkin opened it, hence the
        // comparison with claim.
        EXPECT_EQ(game->playerUnits[0].skins[1].isOpen, claim) << "no skin opened";
        EXPECT_EQ(CoinFigure(), "+100");
        EXPECT_FALSE(Left()) << "the panel stays as it was";
        // The player may ask again, or go on with the plain 100.
        EXPECT_TRUE(Shown(*room->WinLevel, c.button));
        ASSERT_TRUE(Tap(*room->WinLevel, DebriefScreens::NextButton));
        EXPECT_EQ(SavedCoins(), before + 100);
        Frame();
        EXPECT_TRUE(Left());
        // Emptied so that this round's lobby load does not count as leaving in the next round.
        loadedScenes.clear();
    }
}

// ---------------------------------------------------------------- the offer

TEST_F(WinPanelTest, EverySkinOpenShowsThePlainWinAndNoOfferButton) {
    // With no closed skin left an ordinary level has nothing to offer, so the standard part of the
    // panel replaces the skin part.
    OpenEverySkin();
    Load();
    ShowWin();
    EXPECT_EQ(winPanel->offer(), Offer::None);
    EXPECT_TRUE(winPanel->standartWin->activeSelf());
    EXPECT_FALSE(winPanel->skinWin->activeSelf());
    EXPECT_FALSE(Shown(*room->WinLevel, DebriefScreens::GetSkinButton));
    EXPECT_FALSE(Shown(*room->WinLevel, DebriefScreens::GetMonsterButton));
    EXPECT_TRUE(Shown(*room->WinLevel, DebriefScreens::ClaimButton));
}

struct BossCase {
    const char* name;
    std::vector<int> open;  // the Alien's open skins besides 0; its offer order is 1, 3, 2, 4
    int offered;
};

TEST_F(WinPanelTest, BossAtLevel24OffersTheFirstClosedSkinOfTheFirstMonster) {
    // The walk starts at position 24 div 20 - 1 = 0 of the order 1, 3, 2, 4. With nothing open it
    // stops at skin 1, with 1 open it moves on to 3, and with 1 and 3 open to 2.
    const BossCase cases[] = {
        {"nothing open", {}, 1},
        {"first open", {1}, 3},
        {"two open", {1, 3}, 2},
        // Position 3 (the last) is never looked at after the start: the order gives no skin,
        // and an open monster is not offered a skin it has, so its first closed one is.
        {"only the last closed", {1, 3, 2}, 4},
    };
    // The expected skins below are worked out from this order, so a change in the data fails here
    // first and not as a puzzling wrong offer.
    ASSERT_EQ(game->kitSkinsMonsters[0].skins, (std::vector<int32_t>{1, 3, 2, 4}));
    for (const BossCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The level being won counts as well: 24 + 1 = 25, and 25 div 5 = 5 wraps round to the
        // table's first entry.
        game->countCloseLevels = 24;
        SetSkins(0, c.open);
        Load();
        room->isBossLevel = true;
        // Starts after Load, so only what is logged while the panel opens is captured.
        LogCapture logs;
        ShowWin();
        EXPECT_TRUE(logs.Contains("Numskin 0"));
        EXPECT_EQ(winPanel->numMonster_Open, 0) << "T[(25 div 5) mod 5] = T[0]";
        EXPECT_EQ(winPanel->numSkin_Open, c.offered);
        EXPECT_EQ(winPanel->offer(), Offer::Skin) << "the Alien is open";
        EXPECT_TRUE(Shown(*room->WinLevel, DebriefScreens::GetSkinButton));
        EXPECT_FALSE(Shown(*room->WinLevel, DebriefScreens::GetMonsterButton));
        // Every icon of every monster is checked, because exactly one may be on; a second one left
        // active would show along with the offer.
        for (size_t m = 0; m < winPanel->skinIco.size(); ++m)
            for (size_t s = 0; s < winPanel->skinIco[m].skins.size(); ++s)
                EXPECT_EQ(winPanel->skinIco[m].skins[s]->activeSelf(),
                          m == 0 && static_cast<int>(s) == c.offered)
                    << "icon " << m << "/" << s;
    }
}

struct ClosedMonsterCase {
    const char* name;
    int icons;
    bool offered;
};

// A closed monster with a single icon is offered for itself, so it needs no closed skin. With two
// icons a closed skin is needed, and as there is none the panel falls back to the plain win.
TEST_F(WinPanelTest, BossOffersAClosedMonsterWithOneIconEvenWithNoClosedSkin) {
    const ClosedMonsterCase cases[] = {{"one icon", 1, true}, {"two icons", 2, false}};
    for (const ClosedMonsterCase& c : cases) {
        SCOPED_TRACE(c.name);
        game->countCloseLevels = 5;  // T[(6 div 5) mod 5] = T[1] = the Pupkin
        // Opens all of the Pupkin's skins besides 0 while the monster itself stays closed, which
        // the next line confirms.
        SetSkins(2, {1, 2, 3});
        ASSERT_FALSE(game->IsOpenMonster(2));
        Load();
        room->isBossLevel = true;
        // The icons belong to the loaded panel, so they are cut after Load and before ShowWin
        // reads them.
        winPanel->skinIco[2].skins.resize(static_cast<size_t>(c.icons));
        ShowWin();
        EXPECT_EQ(winPanel->numMonster_Open, 2);
        EXPECT_EQ(winPanel->offer(), c.offered ? Offer::Monster : Offer::None);
        EXPECT_EQ(Shown(*room->WinLevel, DebriefScreens::GetMonsterButton), c.offered);
        EXPECT_FALSE(Shown(*room->WinLevel, DebriefScreens::GetSkinButton));
        EXPECT_EQ(winPanel->standartWin->activeSelf(), !c.offered);
    }
}

TEST_F(WinPanelTest, TakenMonsterOfferOpensTheMonsterAndWearsTheSkinAndPaysTheHundred) {
    game->countCloseLevels = 30;  // T[(31 div 5) mod 5] = T[1]; start position 30 div 20 - 1 = 0
    Load();
    room->isBossLevel = true;
    ShowWin();
    ASSERT_EQ(winPanel->offer(), Offer::Monster);
    // Position 0 of the Pupkin's order gives skin 1, the one opened and worn below.
    ASSERT_EQ(winPanel->numSkin_Open, 1);
    const int before = game->coins;
    ASSERT_TRUE(Tap(*room->WinLevel, DebriefScreens::GetMonsterButton));
    EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(UnlockSkinDebriefRotten)");
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    EXPECT_TRUE(game->IsOpenMonster(2));
    EXPECT_TRUE(game->IsOpenSkin(2, 1));
    EXPECT_EQ(game->playerUnits[2].numSkin, 1) << "the opened skin is worn";
    // Three separate keys are saved: the monster is open, its skin 1 is open, and skin 1 is the
    // one worn. Losing one would undo part of the reward after a restart.
    EXPECT_EQ(settings.GetInt("Player_OpenMonsterPupkin"), 1);
    EXPECT_EQ(settings.GetInt("Player_OpenSkinPupkin_1"), 1);
    EXPECT_EQ(settings.GetInt("Player_NumSkinPupkin"), 1);
    EXPECT_EQ(SavedCoins(), before + 100);
    // A taken offer ends the win in the same way as Next does: it reports the same event, pays the
    // plain 100 and leaves, without the claim's wait.
    EXPECT_EQ(catalogue->Count("OnLevelNextButton"), 1);
    Frame();
    EXPECT_TRUE(Left());
}

TEST_F(WinPanelTest, TakenSkinOfferOpensAndWearsTheSelectedMonstersSkin) {
    Load();
    ShowWin();
    ASSERT_EQ(winPanel->offer(), Offer::Skin);
    // An ordinary level keeps its offer in numMonster_Skin and numRndSkin, a boss level in
    // numMonster_Open and numSkin_Open.
    ASSERT_EQ(winPanel->numMonster_Skin, 0);
    ASSERT_EQ(winPanel->numRndSkin, 1);
    const int before = game->coins;
    ASSERT_TRUE(Tap(*room->WinLevel, DebriefScreens::GetSkinButton));
    EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(UnlockSkinDebriefToxic)");
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    EXPECT_EQ(settings.GetInt("Player_OpenSkinAlien_1"), 1);
    EXPECT_EQ(settings.GetInt("Player_NumSkinAlien"), 1);
    EXPECT_EQ(SavedCoins(), before + 100);
}

struct RuleCase {
    const char* name;
    // Runs between Load and ShowWin, as it may change the loaded panel as well as the game data.
    std::function<void(GameData&, WinPanelMeneger&)> arrange;
    int monster;
    // A list, because apart from the first rule the test does not fix which closed skin is picked.
    std::vector<int> skins;  // any of these
};

// The order is the selected monster, then the last boss's, then the first monster with a closed
// skin. Each case rules out the earlier choices, so that the next rule has to decide.
TEST_F(WinPanelTest, OrdinaryLevelRulesAreTriedInOrder) {
    auto allOpen = [](GameData& gd, int m) {
        for (TextureSkinPack& s : gd.playerUnits[m].skins) s.isOpen = true;
    };
    const RuleCase cases[] = {
        {"the selected monster's next skin", [](GameData&, WinPanelMeneger&) {}, 0, {1}},
        {"the last boss's monster",
         [&](GameData& gd, WinPanelMeneger&) {
             allOpen(gd, 0);
             gd.numBoss = 2;
         },
         2,
         {1, 2, 3}},
        {"the boss's monster when the selected one has no icons",
         [](GameData& gd, WinPanelMeneger& panel) {
             gd.numBoss = 2;
             // The selected monster still has closed skins here; without icons to preview them it
             // is passed over like one with none.
             panel.skinIco[0].skins.clear();
         },
         2,
         {1, 2, 3}},
        {"the first monster with a closed skin",
         [&](GameData& gd, WinPanelMeneger&) {
             allOpen(gd, 0);
             allOpen(gd, 2);
             // The selected monster and the boss's are both fully open, which leaves monster 1 as
             // the first with a closed skin.
             gd.numBoss = 2;
         },
         1,
         {1, 2, 3}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the last round: the remembered offers are dropped and every skin but 0 is closed.
        // The loop starts at 1 so that the default skin is not touched.
        for (PlayerUnit& unit : game->playerUnits) {
            unit.saveNumSkins.clear();
            for (size_t s = 1; s < unit.skins.size(); ++s) unit.skins[s].isOpen = false;
        }
        game->numBoss = 0;
        Load();
        c.arrange(*game, *winPanel);
        ShowWin();
        EXPECT_EQ(winPanel->offer(), Offer::Skin);
        EXPECT_EQ(winPanel->numMonster_Skin, c.monster);
        EXPECT_NE(std::find(c.skins.begin(), c.skins.end(), winPanel->numRndSkin), c.skins.end())
            << "skin " << winPanel->numRndSkin;
        EXPECT_TRUE(Shown(*room->WinLevel, DebriefScreens::GetSkinButton));
        GameObject& shown = *winPanel->skinIco[c.monster].skins[winPanel->numRndSkin];
        // activeInHierarchy also needs every parent to be on, so an active icon inside a hidden
        // panel would fail.
        EXPECT_TRUE(shown.activeInHierarchy()) << "its preview";
    }
}

TEST_F(WinPanelTest, SuccessiveWinsWalkTheOfferOrderSkippingOpenSkins) {
    // The Alien's order is 1, 3, 2, 4.
    std::vector<int> offered;
    // The game data outlives each Load, so the walk goes on from win to win. No video is taken, so
    // the offered skins stay closed and can come round again.
    for (int win = 0; win < 6; ++win) {
        if (win == 2) game->SkinSaveOpen(0, 2);  // opened elsewhere (the shop): skipped from now on
        LogCapture logs;
        Load();
        ShowWin();
        offered.push_back(winPanel->numRndSkin);
        EXPECT_TRUE(logs.Contains("numRndSkin " + std::to_string(winPanel->numRndSkin)));
    }
    // Wins 0 and 1 offer 1 and 3; skin 2 is then open and skipped, so win 2 offers 4, the last of
    // the order, and wins 3 to 5 begin again with 1, 3, 4.
    EXPECT_EQ(offered, (std::vector<int>{1, 3, 4, 1, 3, 4}));
    EXPECT_TRUE(game->playerUnits[0].saveNumSkins.empty()) << "the round ended on the order's last skin";
}

TEST_F(WinPanelTest, OfferOrderMissingTheClosedSkinsStillOffersOne) {
    struct Case {
        const char* name;
        std::vector<int32_t> order;
    };
    // Skins 1 and 2 are open in both cases, so the first order names only open skins and the
    // second names none, while 3 and 4 are still closed.
    const Case cases[] = {{"order of open skins", {1, 2}}, {"empty order", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the offers remembered from the previous case, so both start their walk afresh.
        game->playerUnits[0].saveNumSkins.clear();
        game->kitSkinsMonsters[0].skins = c.order;
        SetSkins(0, {1, 2});
        Load();
        LogCapture logs;
        ShowWin();
        EXPECT_EQ(winPanel->numMonster_Skin, 0);
        // Either closed skin will do; the test only asks that an open one is not offered.
        EXPECT_TRUE(winPanel->numRndSkin == 3 || winPanel->numRndSkin == 4) << winPanel->numRndSkin;
        EXPECT_TRUE(logs.Contains(LogLevel::Warning, "no closed skin of Alien is in its offer order"));
    }
}

}  // namespace
}  // namespace lobby_test
