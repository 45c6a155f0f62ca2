// The skin shop as a player uses it: opening it, stepping the monsters (arrows, tabs,
// swipes, keys), wearing, buying and asking videos for skins, and the random skin.
#include <gtest/gtest.h>

#include <cctype>

#include "ShopScene.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"

namespace shop_test {
namespace {

// Plays through the shop in a built scene, then compares what the cards, buttons and stage models
// show with the game data, the saved preferences, the catalogue's reports and the ad calls. Build
// comes first because it creates the objects the helpers point to; coins, levels and open skins
// are then set before Open, so the shop opens on them. A requested video stays pending until the
// test answers it, which lets a test look at the state in between. Loops that need a fresh scene
// per case tear the fixture down and set it up again themselves.
class ShopTest : public ShopFixture {
protected:
    // The assertions here end Open alone, not the test that called it, so a failed opening is
    // reported and the test's later lines still run. A missing button becomes a null that Tap
    // answers with false.
    void Open() {
        ASSERT_TRUE(Tap(openButton ? &openButton->gameObject() : nullptr)) << "the lobby's shop button";
        ASSERT_TRUE(shop->IsOpen());
    }
    // The default of -999 is no skin index, level or coin count used here, so a key that was never
    // written can't pass for a saved 0.
    int32_t Saved(const std::string& key, int32_t absent = -999) { return PlayerPrefs::GetInt(key, absent); }
    // The dot on the lobby's shop button (hidden with the lobby while the shop is open).
    static bool Lit(const Ref<GameObject>& dot) { return dot && dot->activeSelf(); }
    // Finding the prefix at position 0 means "starts with", so requests count whatever placement
    // stands in the brackets; each comparison adds 0 or 1.
    int Videos() const {
        int n = 0;
        for (const std::string& call : ads->calls) n += call.rfind("ShowRewardedVideo", 0) == 0;
        return n;
    }
    // The cast to unsigned char matters: std::toupper is undefined for a negative char, which a
    // non-ASCII letter can be.
    static std::string Upper(std::string text) {
        for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return text;
    }
    // The header's buttons are siblings of the monster's name label, so they are looked up from
    // its parent. The result is dereferenced at once, so the name must exist there.
    GameObject* HeaderButton(const char* name) {
        return &shop->textMonsterName->transform().parent()->Find(name)->gameObject();
    }
};

// ---------------------------------------------------------------- which monsters the shop shows

TEST_F(ShopTest, OpeningOnAUniqueOrSingleSkinMonsterMovesToTheNextWithSkins) {
    // The monster selected before the shop opens, and the one it must have moved to once open.
    struct Case {
        const char* what;
        int32_t selected;
        int32_t lands;
    };
    // The Dragon (6) is unique; in this table the Spider (1) has only its default skin.
    const Case cases[] = {
        {"unique, wrapping past the last monster", 6, 0},
        {"a single skin", 1, 2},
        {"a monster with skins stays", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The qualified calls go past ShopFixture, so the 540 x 960 screen set at the start stays
        // in force; Build asks for the input system again itself.
        GameFixture::TearDown();
        GameFixture::SetUp();
        // Has to sit between SetUp and Build, because Build makes the game data from the config as
        // it stands then.
        config.monsters[1].skins.resize(1);
        Build(c.selected);
        Open();
        EXPECT_EQ(gd->selectUnit, c.lands);
        EXPECT_EQ(PlayerPrefs::GetInt("numMark", -1), c.lands) << "the selection is saved";
        EXPECT_EQ(shop->textMonsterName->text, Upper(Unit(c.lands).nameMonster));
        EXPECT_TRUE(models[static_cast<size_t>(c.lands)]->gameObject().activeInHierarchy())
            << "the stage shows that monster";
        const std::vector<std::string> opened = {"Button_Skin_Shop", "Skin_Shop_Opened"};
        std::vector<std::string> reports;
        // Moving off a monster makes the lobby report Button_Next_Monster as well, so other names
        // are dropped before the order is compared.
        for (const std::string& n : catalogue->Names())
            if (n == "Button_Skin_Shop" || n == "Skin_Shop_Opened") reports.push_back(n);
        EXPECT_EQ(reports, opened) << "reported once each, in this order";
    }
}

TEST_F(ShopTest, SteppingInsideTheShopPassesOverUniqueAndSingleSkinMonsters) {
    config.monsters[1].skins.resize(1);
    Build(0);
    Open();
    struct Step {
        bool next;
        int32_t lands;
    };
    // 0 -> 2 skips the single-skin Spider; 5 -> 0 skips the unique Dragon; and back.
    const Step steps[] = {{true, 2}, {true, 3}, {false, 2}, {false, 0}, {false, 5}, {true, 0}};
    // Each step starts where the last one landed. Going back from 0, the lobby computes ((0 - 1) %
    // 7 + 7) % 7 = 6, the unique Dragon, so the shop must step once more to reach 5.
    for (const Step& s : steps) {
        s.next ? shop->SlideNext() : shop->SlidePrew();
        EXPECT_EQ(gd->selectUnit, s.lands);
        EXPECT_TRUE(Shop::ShowsMonster(gd->selectUnit));
    }
    // The tabs: only the monsters the shop shows have one; the selected one is the taller.
    for (int32_t m = 0; m < static_cast<int32_t>(gd->playerUnits.size()); ++m) {
        SCOPED_TRACE(m);
        // The list has an entry for each monster, null where the shop shows none, so a monster's
        // index is also its tab's index.
        const Ref<Image>& tab = shop->imgButtons.at(static_cast<size_t>(m));
        EXPECT_EQ(static_cast<bool>(tab), Shop::ShowsMonster(m));
        if (tab) {
            // The steps above ended on monster 0, which is why its tab is the one expected at the
            // selected size.
            EXPECT_EQ(tab->rectTransform().sizeDelta(), m == 0 ? Shop::SelectedMarkerSize : Shop::MarkerSize);
        }
    }
}

TEST_F(ShopTest, ArrowsAndTabsStepTheMonster) {
    Build(0);
    Open();
    ASSERT_TRUE(Tap(HeaderButton("Next")));
    EXPECT_EQ(gd->selectUnit, 1);
    EXPECT_EQ(shop->textMonsterName->text, "SPIDER");
    ASSERT_TRUE(Tap(HeaderButton("Prew")));
    EXPECT_EQ(gd->selectUnit, 0);
    ASSERT_TRUE(Tap(&shop->imgButtons.at(4)->gameObject()));
    EXPECT_EQ(gd->selectUnit, 4);
    EXPECT_EQ(shop->textMonsterName->text, "CYCLOPS");
    // Still one report in each direction after three taps: going from 0 to 4 by a tab selects the
    // monster directly and isn't reported as steps.
    EXPECT_EQ(catalogue->Count("Button_Next_Monster"), 1);
    EXPECT_EQ(catalogue->Count("Button_Previous_Monster"), 1);
}

TEST_F(ShopTest, ALockedLobbyStopsTheStepInsteadOfLoopingForEver) {
    Build(6);
    // Set after Build, which creates the lobby, and before Open, which already wants to step off
    // the Dragon. A locked lobby returns without moving the selection, so a search that waited for
    // a monster with skins would never end.
    lobby->locked = true;
    Open();
    EXPECT_EQ(gd->selectUnit, 6) << "the lobby refused to step; the shop stays";
    shop->SlideNext();
    EXPECT_EQ(gd->selectUnit, 6);
}

TEST_F(ShopTest, SelectingAMonsterThatIsNotThereChangesNothing) {
    Build(3);
    Open();
    LogCapture logs;
    // Valid indices run from 0 to 6: -1 is just below, 7 just past the end and 99 far out. Each
    // one must log its own message.
    for (int32_t bad : {-1, 7, 99}) shop->SelectMonster(bad);
    EXPECT_EQ(gd->selectUnit, 3);
    EXPECT_EQ(logs.Count("Shop: there is no monster"), 3);
}

TEST_F(ShopTest, OpeningAndClosingSwapsTheLobbyAndTheShop) {
    Build(0);
    Open();
    EXPECT_TRUE(worldShop->activeSelf());
    EXPECT_FALSE(worldLobby->activeSelf());
    EXPECT_FALSE(interfaceLobby->activeSelf());
    ASSERT_TRUE(Tap(&shop->interfaceShop->transform().Find("Close")->gameObject()));
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_FALSE(worldShop->activeSelf());
    EXPECT_TRUE(worldLobby->activeSelf());
    EXPECT_TRUE(interfaceLobby->activeSelf());
    EXPECT_EQ(lobby->shopClosed, 1) << "the lobby refreshes its upgrade panel and model";
}

// ---------------------------------------------------------------- the skin cards

TEST_F(ShopTest, CardsShowThePriceTheVideoOrNothing) {
    Build(1);  // Spider: Classic, Widow (reward), Tarantula, Neon (reward)
    struct Case {
        int32_t coins;
        bool tarantulaPrice;
    };
    // Both sides of the 500-coin price: at 500 the Tarantula shows its price, at 499 the video
    // mark takes its place.
    for (const Case& c : {Case{500, true}, Case{499, false}}) {
        SCOPED_TRACE(c.coins);
        gd->coins = c.coins;
        Open();
        EXPECT_TRUE(Shown(Card(0).selectMark)) << "the worn skin";
        EXPECT_EQ(Card(0).bgButton->color, Card(0).colorOpenSkin);
        EXPECT_FALSE(Shown(Card(0).lockObject));
        EXPECT_FALSE(Shown(Card(0).moneyObject));
        EXPECT_FALSE(Shown(Card(0).closedShade));
        EXPECT_EQ(Card(1).textName->text, "Widow");
        EXPECT_TRUE(Shown(Card(1).lockObject)) << "a reward-only skin always shows the video";
        EXPECT_FALSE(Shown(Card(1).moneyObject));
        EXPECT_EQ(Card(1).bgButton->color, Card(1).colorCloseSkin);
        EXPECT_TRUE(Shown(Card(1).closedShade));
        EXPECT_EQ(Shown(Card(2).moneyObject), c.tarantulaPrice);
        EXPECT_EQ(Shown(Card(2).lockObject), !c.tarantulaPrice);
        EXPECT_FALSE(Card(4).gameObject().activeSelf()) << "the Spider has four skins; the fifth card goes";
        EXPECT_TRUE(Card(3).gameObject().activeSelf());
        // The next round's Open taps a button inside the lobby's interface, which is hidden until
        // the shop closes.
        shop->CloseShop();
    }
}

TEST_F(ShopTest, TappingAnOpenSkinWearsIt) {
    Build(0);
    // Opened straight in the data, so the tap below meets a skin already owned and has nothing to
    // charge or ask for.
    Unit(0).skins[2].isOpen = true;
    Open();
    ASSERT_TRUE(TapCard(2));
    EXPECT_EQ(Unit(0).numSkin, 2);
    EXPECT_EQ(Saved("Player_NumSkinAlien"), 2);
    EXPECT_EQ(catalogue->Count("Skin_Choosed(Frost)"), 1);
    EXPECT_EQ(ModelTexture(0), SkinTextureOf(0, 2)) << "the stage's model wears it";
    EXPECT_TRUE(Shown(Card(2).selectMark));
    EXPECT_FALSE(Shown(Card(0).selectMark));
    ASSERT_TRUE(TapCard(0));
    EXPECT_EQ(Saved("Player_NumSkinAlien"), 0);
    EXPECT_EQ(ModelTexture(0), SkinTextureOf(0, 0));
}

// One balance drives two outcomes: 500 coins pay for the skin and leave 0, while 499 stay
// untouched and the same tap asks for a video.
TEST_F(ShopTest, ExactlyFiveHundredCoinsBuyAClosedSkinAndNotOneLess) {
    struct Case {
        int32_t coins;
        bool bought;
    };
    for (const Case& c : {Case{500, true}, Case{499, false}}) {
        SCOPED_TRACE(c.coins);
        GameFixture::TearDown();
        GameFixture::SetUp();
        Build(0);
        Unit(0).monsterLevel = 1;  // a random skin for coins is due
        gd->coins = c.coins;
        Open();
        Frame();
        EXPECT_EQ(Shown(shop->randomButtonCoins), c.bought);
        EXPECT_EQ(Lit(shop->redNotif), c.bought);
        // SkinNamed returns -1 for a name the monster lacks; TapCard would turn that into a huge
        // index and at() would throw.
        const int32_t frost = SkinNamed("Frost");
        ASSERT_TRUE(TapCard(frost));
        Frame();
        if (c.bought) {
            EXPECT_TRUE(gd->IsOpenSkin(frost));
            EXPECT_EQ(gd->coins, 0);
            EXPECT_EQ(Saved("Coins"), 0);
            EXPECT_EQ(Saved("Player_OpenSkinAlien_" + std::to_string(frost)), 1);
            EXPECT_EQ(Saved("Player_NumSkinAlien"), frost) << "opened and worn";
            EXPECT_EQ(ModelTexture(0), SkinTextureOf(0, frost));
            // The second value in the report tells how the skin was obtained: 1 for coins here, 0
            // in the video cases.
            EXPECT_EQ(catalogue->Count("Button_Unlock_Exact_Skin(Frost,1)"), 1);
            EXPECT_EQ(catalogue->Count("Skin_Unlocked(Frost,1)"), 1);
            EXPECT_EQ(Videos(), 0);
            // The purchase emptied the one balance that the random skin and the other cards'
            // prices also depend on, so they must all switch to video together.
            EXPECT_FALSE(Shown(shop->randomButtonCoins)) << "no coins left for the random skin";
            EXPECT_TRUE(Shown(shop->randomButtonAds));
            EXPECT_FALSE(Lit(shop->redNotif));
            EXPECT_TRUE(Shown(Card(SkinNamed("Gold")).lockObject)) << "the other skins now ask for a video";
        } else {
            EXPECT_FALSE(gd->IsOpenSkin(frost));
            EXPECT_EQ(gd->coins, 499);
            EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(UnlockExactSkinFrost)");
            EXPECT_EQ(catalogue->Count("Button_Unlock_Exact_Skin(Frost,0)"), 1);
            // Not equal to 1 rather than equal to 0, because a key that was never written comes
            // back as -999.
            EXPECT_NE(Saved("Player_OpenSkinAlien_" + std::to_string(frost)), 1);
        }
    }
}

TEST_F(ShopTest, ARewardOnlySkinAsksForAVideoWhateverTheCoins) {
    Build(0);
    // Far above the 500 that buys an ordinary skin, so a lack of coins can't be why the video is
    // asked for.
    gd->coins = 100000;
    Open();
    const int32_t toxic = SkinNamed("Toxic");
    ASSERT_TRUE(TapCard(toxic));
    EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(UnlockExactSkinToxic)");
    EXPECT_EQ(gd->coins, 100000) << "no coins taken";
    // Checked while the video is still pending: the request alone must not open the skin.
    EXPECT_FALSE(gd->IsOpenSkin(toxic));
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    Frame();
    EXPECT_TRUE(gd->IsOpenSkin(toxic));
    EXPECT_EQ(Saved("Player_OpenSkinAlien_" + std::to_string(toxic)), 1);
    EXPECT_EQ(Saved("Player_NumSkinAlien"), toxic);
    EXPECT_EQ(gd->coins, 100000);
    EXPECT_EQ(ModelTexture(0), SkinTextureOf(0, toxic));
    EXPECT_TRUE(Shown(Card(toxic).selectMark));
    const std::vector<std::string> expected = {"Button_Unlock_Exact_Skin(Toxic,0)",
                                               "RV_Completed_Exact_Skin(Toxic)", "Skin_Unlocked(Toxic,0)"};
    std::vector<std::string> skinReports;
    // "Skin(" catches the button and video reports; Skin_Unlocked(...) has no such text and needs
    // its own prefix test. Skin_Shop_Opened and Skin_Choosed(...) match neither.
    for (const std::string& n : catalogue->Names())
        if (n.find("Skin(") != std::string::npos || n.find("Skin_Unlocked") == 0) skinReports.push_back(n);
    EXPECT_EQ(skinReports, expected);
}

TEST_F(ShopTest, AVideoThatDoesNotCompleteOpensNothingAndTheMonsterKeepsItsSkin) {
    for (RewardedVideoResult result : {RewardedVideoResult::Failed, RewardedVideoResult::Cancelled}) {
        SCOPED_TRACE(ToString(result));
        GameFixture::TearDown();
        GameFixture::SetUp();
        Build(0);
        // With no coins the Magma card leads to a video instead of a purchase.
        gd->coins = 0;
        Open();
        const int32_t magma = SkinNamed("Magma");
        ASSERT_TRUE(TapCard(magma));
        EXPECT_EQ(ModelTexture(0), SkinTextureOf(0, magma)) << "the stage tries it on while the video plays";
        ASSERT_TRUE(ads->Answer(result));
        Frame();
        EXPECT_FALSE(gd->IsOpenSkin(magma));
        EXPECT_NE(Saved("Player_OpenSkinAlien_" + std::to_string(magma)), 1);
        EXPECT_EQ(Unit(0).numSkin, 0) << "a skin it does not own is not what it wears into a level";
        // An absent key counts as 0 here, so the check holds whether the default skin was saved or
        // nothing was written.
        EXPECT_EQ(Saved("Player_NumSkinAlien", 0), 0);
        EXPECT_TRUE(Shown(Card(0).selectMark));
        EXPECT_EQ(catalogue->Count("RV_Completed_Exact_Skin(Magma)"), 0);
        EXPECT_EQ(catalogue->Count("Skin_Unlocked(Magma,0)"), 0);
        // Stepping away and back shows what it really wears.
        shop->SlideNext();
        shop->SlidePrew();
        EXPECT_EQ(ModelTexture(0), SkinTextureOf(0, 0));
        // -1 means no skin is being tried on, so the model is back to the one in numSkin.
        EXPECT_EQ(shop->previewSkin(), -1);
    }
}

// ---------------------------------------------------------------- the random skin

TEST_F(ShopTest, ARandomSkinForCoinsOncePerCompletedLevel) {
    Build(0);
    // Level 3 with no random skin bought yet makes one due, and 1200 coins cover two, so money
    // can't be what stops the second.
    Unit(0).monsterLevel = 3;
    gd->coins = 1200;
    Open();
    Frame();
    ASSERT_TRUE(Shown(shop->randomButtonCoins));
    EXPECT_FALSE(Shown(shop->randomButtonAds));
    EXPECT_TRUE(Lit(shop->redNotif));
    // The draw is random, so the test can't name the skin. It compares the number of closed skins
    // before and after, and reads the winner from numSkin.
    const int32_t closedBefore = gd->CountClosesSkinsMonstaer();
    ASSERT_TRUE(Tap(shop->randomButtonCoins.get()));
    EXPECT_EQ(gd->coins, 700);
    EXPECT_EQ(gd->CountClosesSkinsMonstaer(), closedBefore - 1);
    EXPECT_TRUE(gd->IsOpenSkin(Unit(0).numSkin)) << "the drawn skin is worn";
    EXPECT_NE(Unit(0).numSkin, 0);
    EXPECT_EQ(shop->numOpenSkin, Unit(0).numSkin);
    // The purchase saves the level it was made at. Level 3 against a saved 3 gives no further skin
    // for coins; level 4 does.
    EXPECT_EQ(Saved("Player_levelLock_skinAlien"), 3);
    EXPECT_EQ(Saved("Player_NumSkinAlien"), Unit(0).numSkin);
    EXPECT_EQ(Saved("Coins"), 700);
    EXPECT_EQ(ModelTexture(0), SkinTextureOf(0, Unit(0).numSkin));
    // Coins left, but not another random skin for them until the monster completes a level.
    EXPECT_FALSE(Shown(shop->randomButtonCoins));
    EXPECT_TRUE(Shown(shop->randomButtonAds));
    EXPECT_FALSE(Lit(shop->redNotif));
    // Called directly because the button is now hidden; the method must refuse by itself, although
    // 700 coins would pay.
    shop->OpenRandomSkinCoins();
    EXPECT_EQ(gd->coins, 700) << "a second one at the same level is refused";
    Unit(0).monsterLevel = 4;
    // The level was changed behind the shop's back, so it has to be told to look again.
    shop->UpdateShop();
    Frame();
    EXPECT_TRUE(Shown(shop->randomButtonCoins));
    EXPECT_TRUE(Lit(shop->redNotif));
}

TEST_F(ShopTest, TooFewCoinsForTheRandomSkinShakesTheCounter) {
    Build(0);
    Unit(0).monsterLevel = 3;
    gd->coins = 499;
    Open();
    // At 499 coins the button for coins isn't shown, so the method is called directly to reach its
    // refusal.
    shop->OpenRandomSkinCoins();
    EXPECT_EQ(shop->animError->TriggerCount("Play"), 1);
    EXPECT_EQ(gd->coins, 499);
    EXPECT_EQ(gd->CountClosesSkinsMonstaer(), 4);
    // Passes when the key is absent, through the default of -1, or holds a negative level.
    EXPECT_LT(Saved("Player_levelLock_skinAlien", -1), 0) << "nothing bought, nothing locked";
}

TEST_F(ShopTest, ARandomSkinForAVideo) {
    for (RewardedVideoResult result : {RewardedVideoResult::Completed, RewardedVideoResult::Failed}) {
        SCOPED_TRACE(ToString(result));
        GameFixture::TearDown();
        GameFixture::SetUp();
        // Monster 3 starts with three closed skins, so a completed video leaves two and a failed
        // one leaves three.
        Build(3);
        gd->coins = 0;
        Open();
        ASSERT_TRUE(Shown(shop->randomButtonAds));
        ASSERT_TRUE(Tap(shop->randomButtonAds.get()));
        EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(UnlockRandomSkin)");
        EXPECT_EQ(catalogue->Count("Button_Unlock_Random_Skin"), 1);
        ASSERT_TRUE(ads->Answer(result));
        Frame();
        if (result == RewardedVideoResult::Completed) {
            const int32_t skin = Unit(3).numSkin;
            EXPECT_NE(skin, 0);
            EXPECT_TRUE(gd->IsOpenSkin(skin));
            EXPECT_EQ(gd->CountClosesSkinsMonstaer(), 2);
            EXPECT_EQ(Saved("Player_OpenSkinWailor_" + std::to_string(skin)), 1);
            // The expected report is put together from the skin that was drawn, as its name
            // differs from run to run.
            EXPECT_EQ(catalogue->Count("RV_Completed_Unlock_Random_Skin(" + gd->GetNameSkin(skin) + ")"), 1);
            EXPECT_EQ(ModelTexture(3), SkinTextureOf(3, skin));
        } else {
            EXPECT_EQ(gd->CountClosesSkinsMonstaer(), 3);
            EXPECT_EQ(Unit(3).numSkin, 0);
        }
    }
}

TEST_F(ShopTest, WithEverySkinOpenNoRandomButtonShows) {
    Build(0);
    for (TextureSkinPack& s : Unit(0).skins) s.isOpen = true;
    // The level and the coins both allow a random skin, so the buttons can be missing only because
    // no closed skin is left.
    Unit(0).monsterLevel = 2;
    gd->coins = 5000;
    Open();
    Frame();
    EXPECT_FALSE(Shown(shop->randomButtonCoins));
    EXPECT_FALSE(Shown(shop->randomButtonAds));
    EXPECT_TRUE(Shown(shop->allSkinsOpen));
    EXPECT_FALSE(Lit(shop->redNotif));
    // No button leads here now, so the call goes straight to the method, which must stop before
    // asking for a video.
    shop->OpenRandomSkin();
    EXPECT_EQ(Videos(), 0) << "nothing left to draw from";
}

// ---------------------------------------------------------------- swipes and keys

struct SwipeCase {
    // Signed distance along x; a negative value is a drag to the left, which brings the next
    // monster.
    float travel;
    int steps;  // +1 next, -1 previous, 0 none
};

// Parameters in order: the travel, mouse or touch, and shop open or closed. Six travels times two
// times two make 24 runs.
class ShopSwipeTest : public ShopTest,
                      public ::testing::WithParamInterface<std::tuple<SwipeCase, bool, bool>> {};

TEST_P(ShopSwipeTest, AHorizontalTravelOfMoreThanFiftyStepsTheMonster) {
    const auto [c, mouse, open] = GetParam();
    // Monsters 1 and 3 both have several skins in the unedited config, so a step either way skips
    // nothing and is reported exactly once, in the shop or the lobby.
    Build(2);
    if (open) Open();
    // The drag also drifts 10 along y. A travel of 50 is then about 50.99 long in a straight line,
    // yet must not step, which shows that x alone is measured.
    const Vector2 start(300.f, 480.f), end(300.f + c.travel, 470.f);
    if (mouse) {
        // The pointer is placed before the button goes down, so the drag starts at 300. The frames
        // between let the press, move and release be seen one after another.
        Input::InjectMouseMove(start);
        Input::InjectMouseButton(0, true);
        Frame();
        Input::InjectMouseMove(end);
        Frame();
        Input::InjectMouseButton(0, false);
        Frame();
    } else {
        Input::InjectTouch(0, TouchPhase::Began, start);
        Frame();
        Input::InjectTouch(0, TouchPhase::Moved, end);
        Frame();
        Input::InjectTouch(0, TouchPhase::Ended, end);
        Frame();
    }
    Frame();
    EXPECT_EQ(gd->selectUnit, 2 + c.steps);
    EXPECT_EQ(catalogue->Count("Button_Next_Monster"), c.steps > 0 ? 1 : 0);
    EXPECT_EQ(catalogue->Count("Button_Previous_Monster"), c.steps < 0 ? 1 : 0);
}

// 49, 50 and 51 in both directions pin the limit: exactly 50 is still no swipe.
INSTANTIATE_TEST_SUITE_P(Travels, ShopSwipeTest,
                         ::testing::Combine(::testing::Values(SwipeCase{-49.f, 0}, SwipeCase{-50.f, 0},
                                                              SwipeCase{-51.f, +1}, SwipeCase{49.f, 0},
                                                              SwipeCase{50.f, 0}, SwipeCase{51.f, -1}),
                                            ::testing::Bool(), ::testing::Bool()));

TEST_F(ShopTest, ThePAndOKeysStepTheMonsterSkippingWhatTheShopDoesNotShow) {
    Build(5);
    Open();
    // Holds the key for one frame and releases it for another, so that pressing O twice in a row
    // counts as two presses.
    auto press = [&](KeyCode key) {
        Input::InjectKey(key, true);
        Frame();
        Input::InjectKey(key, false);
        Frame();
    };
    press(KeyCode::P);
    EXPECT_EQ(gd->selectUnit, 0) << "past the unique Dragon";
    press(KeyCode::O);
    EXPECT_EQ(gd->selectUnit, 5);
    press(KeyCode::O);
    EXPECT_EQ(gd->selectUnit, 4);
    shop->CloseShop();
    // With the shop closed the keys no longer skip: P goes from 4 to 5, and the next press stops
    // on the Dragon, 6, which it passed over while the shop was open.
    press(KeyCode::P);
    EXPECT_EQ(gd->selectUnit, 5) << "in the lobby too";
    press(KeyCode::P);
    EXPECT_EQ(gd->selectUnit, 6) << "the lobby shows every monster";
}

}  // namespace
}  // namespace shop_test
