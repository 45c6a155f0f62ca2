// The lobby's upgrade panel as the player meets it: the real panel in a canvas, its
// buttons tapped on screen, the prices and controls it shows, what it saves and reports.
#include <gtest/gtest.h>

#include <string>

#include "../ads/TestAdsSource.h"
#include "abilities/AnimateBoostBooton.h"
#include "abilities/PowerUp.h"
#include "abilities/UpgradePanel.h"
#include "ads/AdsManager.h"
#include "platform/anim/Animator.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"
#include "support/RecordingCatalogue.h"

namespace {

// Builds the real upgrade panel over a GameData whose controller is switched off, then drives it
// by screen taps, direct calls and answers to rewarded videos. A test writes coins, stored levels
// or locks into GameData, lets the panel take them in, acts, and compares the row's texts and
// visible controls with the coins, stored levels, saved settings and reported events. Levels are
// stored from 0 and shown one higher, so both numbers appear. The row indexes 0 to 2 tie together
// the names, buttons, records and stored levels.
enum Row { kDamage = 0, kHealth = 1, kSpeed = 2 };
// Indexed by Row, so the order must follow the enum; the names serve only to label failures.
constexpr const char* kRowNames[3] = {"damage", "health", "speed"};

// Pays coins from its Update once, as a reward or a pickup would in the middle of a frame.
class PaysInUpdate : public Component {
public:
    // Zero means nothing is due. A negative amount goes through as well, which is how a test
    // spends coins in the middle of a frame.
    int32_t amount = 0;
    void Update() override {
        if (amount == 0) return;
        GameData::ins->AddCoins(amount);
        // Cleared after paying, or the same sum would be added again in every later frame.
        amount = 0;
    }
};

class PowerUpTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Screen::Reset();
        gd = MakeGameData();
        // The controller's start would load the first level over the test's lobby.
        gd->SetEnabled(false);
        // Holds back the start-up of the new objects until SetUp ends, so that fields set after
        // AddComponent, such as playOnAwake, are in place when the components wake.
        BuildScope scope;
        catalogue = GameObject::Create("Catalogue")->AddComponent<RecordingCatalogue>();
        GameObject* adsObject = GameObject::Create("AdsManager");
        // The facade looks for its source on its own object, so the two must share one GameObject.
        ads = adsObject->AddComponent<TestAdsSource>();
        adsObject->AddComponent<AdsManager>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform::Of(*canvas);
        GameObject* area = GameObject::Create("Area", &canvas->transform());
        RectTransform* rt = RectTransform::Of(*area);
        rt->SetSizeDelta({1000.f, 780.f});
        view = UpgradePanel::Build(area->transform());
        power = view.powerUp;
        GameObject* effect = GameObject::Create("UnitEffect");
        effectUnit = effect->AddComponent<ParticleSystem>();
        // It neither starts by itself nor loops, so a test that finds it playing knows that an
        // upgrade started it.
        effectUnit->playOnAwake = false;
        effectUnit->loop = false;
        power->effectUnit = effectUnit;
        payer = GameObject::Create("Payer")->AddComponent<PaysInUpdate>();
    }

    // Stands for the lobby being shown again: UpdateInfo takes in coins, levels and locks written
    // straight into GameData, and the frame lets the panel settle before the next check.
    void Reopen() {
        power->UpdateInfo();
        Frame();
    }
    // Writes the field directly and leaves the saved Coins value as it was; a test that compares
    // the saved total must store it itself.
    void SetCoins(int32_t coins) { gd->coins = coins; }
    // Looked up on each call, because a test may change selectUnit half way; the index must be a
    // valid one by then.
    PlayerUnit& Unit() { return gd->playerUnits[static_cast<size_t>(gd->selectUnit)]; }
    ButtonPowerUp& Record(int row) {
        return row == kDamage   ? power->buttonDamageUps
               : row == kHealth ? power->buttonHealthUps
                                : power->buttonSpeedUps;
    }
    // Gives a reference, so tests both read and write the level through it. The value is one below
    // the level shown: 0 is shown as 1, and 19 as 20.
    int32_t& Stored(int row) {
        return row == kDamage   ? Unit().damage_level
               : row == kHealth ? Unit().health_level
                                : Unit().speed_level;
    }

    // What the row offers, by the controls on show: "coin+indicator", "video", "max", "".
    std::string Offer(int row) {
        ButtonPowerUp& r = Record(row);
        std::string out;
        // Leaves out a control that is missing, or hidden by itself or by a parent, and joins the
        // others with a plus sign.
        auto add = [&out](const Ref<GameObject>& obj, const char* name) {
            if (!obj || !obj->activeInHierarchy()) return;
            if (!out.empty()) out += "+";
            out += name;
        };
        // The order of these calls fixes the order in the text, so a row that can be bought reads
        // coin+indicator and not the reverse.
        add(r.coin, "coin");
        add(r.video, "video");
        add(r.max, "max");
        add(r.indicator, "indicator");
        return out;
    }

    // A tap at the middle of the control on screen, as a finger gives it; false when the tap
    // reached another control or none.
    bool Tap(Button* button) {
        // The panel may have swapped its controls since the last layout, so the rectangles are
        // brought up to date before one is used for aiming.
        UISystem::Get()->Layout();
        const Rect r = button->GetComponent<RectTransform>()->ScreenRect();
        const Vector2 at = r.center();
        UIEventSystem* ev = UIEventSystem::Get();
        ev->PointerDown(at);
        // PointerUp gives the control that took the tap. A hidden button, or one covered by
        // another control, therefore gives false here, with no need to look at its state.
        const bool hit = ev->PointerUp(at) == button;
        Frame();
        return hit;
    }
    // The view's button arrays are in the order of Row, as are the expected values in the tests'
    // tables.
    bool TapCoin(int row) { return Tap(view.coinButtons[row]); }
    bool TapVideo(int row) { return Tap(view.videoButtons[row]); }

    // Set in SetUp. Once a test has destroyed this object, Reopen, SetCoins, Unit and Stored must
    // not be used any more.
    GameData* gd = nullptr;
    // Keeps the reported events in order. Tests clear the list after Reopen, so that only the
    // events of the action under test are compared.
    RecordingCatalogue* catalogue = nullptr;
    // A tapped video stays open until the test calls Answer with a result, so the test decides
    // when and how it ends.
    TestAdsSource* ads = nullptr;
    UpgradePanel::View view;
    PowerUp* power = nullptr;
    ParticleSystem* effectUnit = nullptr;
    PaysInUpdate* payer = nullptr;
};

// The argument is the level as shown, counted from 1, and not the stored one. Damage and health
// reach their flat price at level 2; speed takes one level longer, going 100, 250, 500.
TEST(PowerUpPrices, RiseOverTheFirstLevelsThenStayFlat) {
    struct Case {
        int32_t level, damage, health, speed;
    };
    const Case cases[] = {
        {1, 500, 250, 100},  {2, 1000, 500, 250},  {3, 1000, 500, 500},
        {4, 1000, 500, 500}, {10, 1000, 500, 500}, {19, 1000, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("shown level " + std::to_string(c.level));
        EXPECT_EQ(PowerUp::ValueCoinsDamage(c.level), c.damage);
        EXPECT_EQ(PowerUp::ValueCoinsHealth(c.level), c.health);
        EXPECT_EQ(PowerUp::ValueCoinsSpeed(c.level), c.speed);
    }
}

// The price belongs to the level shown: a stored 1 is shown as 2 and asks 1000, 500 and 250. A
// stored 18 is the last with something left to buy.
TEST_F(PowerUpTest, EachRowShowsItsLevelAndThePriceOfThatLevel) {
    struct Case {
        int32_t stored;
        const char* level;
        const char* prices[3];
    };
    const Case cases[] = {
        {0, "1", {"500", "250", "100"}},
        {1, "2", {"1000", "500", "250"}},
        {2, "3", {"1000", "500", "500"}},
        {18, "19", {"1000", "500", "500"}},
    };
    // Far above the highest price, so no row falls back to the video for want of coins.
    SetCoins(100000);
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.stored));
        for (int row = 0; row < 3; ++row) Stored(row) = c.stored;
        Reopen();
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(kRowNames[row]);
            EXPECT_EQ(Record(row).level->text, c.level);
            EXPECT_EQ(Record(row).value->text, c.prices[row]);
            EXPECT_EQ(Offer(row), "coin+indicator");
            EXPECT_EQ(Record(row).back_level->color, power->colorBuyCoins);
            EXPECT_EQ(Record(row).value->color, Color::White());
        }
    }
}

// After an upgrade, by coins or by video, the same stat waits for the next completed level
// (only the video is offered, whatever the coins); the other two stay as they were.
TEST_F(PowerUpTest, AfterAnUpgradeTheSameRowOffersOnlyTheVideoUntilAnotherLevelIsCompleted) {
    struct Case {
        int row;
        bool byVideo;
    };
    // Each stat is upgraded once by coins and once by video, since both ways must set the same
    // lock.
    const Case cases[] = {{kDamage, false}, {kHealth, false}, {kSpeed, false},
                          {kDamage, true},  {kHealth, true},  {kSpeed, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kRowNames[c.row]) + (c.byVideo ? " by video" : " by coins"));
        // An upgrade stores this count as the stat's lock. With 2 here the row stays locked while
        // the count is 2, and opens when it becomes 3.
        gd->countCloseLevels = 2;
        for (int row = 0; row < 3; ++row) {
            // Every case starts from level 0 and a lock of -1, the value of a stat not yet
            // upgraded; otherwise the lock of an earlier case would still hold its row.
            Stored(row) = 0;
            (row == kDamage   ? Unit().levelLock_damage
             : row == kHealth ? Unit().levelLock_health
                              : Unit().levelLock_speed) = -1;
        }
        if (c.byVideo) {
            // Short of coins every row offers the video.
            SetCoins(0);
            Reopen();
            ASSERT_EQ(Offer(c.row), "video");
            ASSERT_TRUE(TapVideo(c.row));
            // The tap only opens the video; the upgrade comes with this Completed answer.
            ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
            // Coins are given after the upgrade, so that the check below finds the video on offer
            // because of the lock and not because coins are short.
            SetCoins(100000);
            // No Reopen here: the panel has to notice the new coin total within its own frame.
            Frame();
        } else {
            SetCoins(100000);
            Reopen();
            ASSERT_EQ(Offer(c.row), "coin+indicator");
            ASSERT_TRUE(TapCoin(c.row));
        }
        EXPECT_EQ(Stored(c.row), 1);
        EXPECT_EQ(Record(c.row).level->text, "2");
        EXPECT_EQ(Offer(c.row), "video") << "with plenty of coins, only the video until the next level";
        EXPECT_EQ(Record(c.row).back_level->color, power->colorStandart);
        for (int other = 0; other < 3; ++other)
            if (other != c.row) {
                EXPECT_EQ(Offer(other), "coin+indicator") << kRowNames[other];
            }

        // The same level again (the lobby shown once more) keeps the lock.
        Reopen();
        EXPECT_EQ(Offer(c.row), "video");
        // Another level completed: coins buy it again.
        gd->countCloseLevels = 3;
        Reopen();
        EXPECT_EQ(Offer(c.row), "coin+indicator");
    }
}

// The top level is 19 as stored, 20 as shown. Damage starts there and health one step below, so a
// finished row is seen beside one that can still be bought.
TEST_F(PowerUpTest, LevelTwentyShowsTheMaximumAndNoControlWhateverTheCoins) {
    Stored(kDamage) = 19;
    Stored(kHealth) = 18;
    for (int32_t coins : {0, 100000}) {
        SCOPED_TRACE("coins " + std::to_string(coins));
        SetCoins(coins);
        Reopen();
        EXPECT_EQ(Record(kDamage).level->text, "20");
        EXPECT_EQ(Offer(kDamage), "max");
        // The hidden buttons are tapped where their rectangles lie, and neither may take the tap.
        EXPECT_FALSE(TapCoin(kDamage));
        EXPECT_FALSE(TapVideo(kDamage));
        EXPECT_EQ(Offer(kHealth), coins ? "coin+indicator" : "video") << "the others go on to their own 20";
    }
    // The last health level, then nothing more to buy there either.
    ASSERT_TRUE(TapCoin(kHealth));
    // Paid from the 100000 coins of the loop's last pass, which is also why speed can still be
    // bought afterwards.
    EXPECT_EQ(Stored(kHealth), 19);
    EXPECT_EQ(Record(kHealth).level->text, "20");
    EXPECT_EQ(Offer(kHealth), "max");
    EXPECT_EQ(Offer(kSpeed), "coin+indicator");

    // Asked anyway (a control bound in a scene), a maxed stat takes no coins and stays at 20.
    const int32_t coins = gd->coins;
    power->UpDamageCoin();
    power->UpDamage();
    EXPECT_EQ(gd->coins, coins);
    EXPECT_EQ(Stored(kDamage), 19);
    EXPECT_EQ(Offer(kDamage), "max");
}

// Speed costs 100 at its first level: 50 coins are too few, 50 + 60 = 110 are enough, and 110 - 20
// = 90 are too few again. Reopen is not called between the steps, so the panel must follow the
// coins by itself.
TEST_F(PowerUpTest, CoinsGainedWhileThePanelIsOpenRefreshItInTheSameFrame) {
    SetCoins(50);
    Reopen();
    ASSERT_EQ(Offer(kSpeed), "video");
    EXPECT_EQ(Record(kSpeed).value->color, Color::Hex(0xFF4D4D)) << "the price is red while coins are short";
    // Paid in the middle of a frame; the frame drawn already offers the purchase.
    payer->amount = 60;
    Frame();
    EXPECT_EQ(gd->coins, 110);
    EXPECT_EQ(Offer(kSpeed), "coin+indicator");
    EXPECT_EQ(Record(kSpeed).value->color, Color::White());
    EXPECT_EQ(Offer(kHealth), "video") << "250 is still out of reach";
    EXPECT_EQ(power->saveCoint, 110);
    // Spent elsewhere: the offer goes back to the video in the same frame.
    payer->amount = -20;
    Frame();
    EXPECT_EQ(Offer(kSpeed), "video");
}

TEST_F(PowerUpTest, AUniqueMonsterStartsAtLevelFiveWithTheFlatPrices) {
    // Stays -1 if no monster is unique, and the assertion below then ends the test before the
    // value is used as an index. Of several unique monsters the last is taken.
    int dragon = -1;
    for (size_t i = 0; i < gd->playerUnits.size(); ++i)
        if (gd->playerUnits[i].Unique) dragon = static_cast<int>(i);
    ASSERT_GE(dragon, 4) << "the shipped game has a unique monster after the first four";
    // The panel and the helpers all work on the selected monster, so the choice comes before
    // Reopen.
    gd->selectUnit = dragon;
    SetCoins(3000);
    Reopen();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(kRowNames[row]);
        EXPECT_EQ(Stored(row), 4);
        EXPECT_EQ(Record(row).level->text, "5");
        EXPECT_EQ(Offer(row), "coin+indicator");
    }
    EXPECT_EQ(Record(kDamage).value->text, "1000");
    EXPECT_EQ(Record(kHealth).value->text, "500");
    EXPECT_EQ(Record(kSpeed).value->text, "500");
    ASSERT_TRUE(TapCoin(kSpeed));
    // Speed is shown at level 5, where its price is the flat 500: 3000 - 500 = 2500.
    EXPECT_EQ(gd->coins, 2500);
    EXPECT_EQ(Record(kSpeed).level->text, "6");
    // The key ends in the monster's name, which keeps the levels of different monsters apart in
    // the settings.
    EXPECT_EQ(settings.GetInt("Player_Speed" + gd->playerUnits[static_cast<size_t>(dragon)].nameMonster), 5);
    EXPECT_EQ(Unit().speed_level, 5);
    EXPECT_EQ(gd->playerUnits[0].speed_level, 0) << "only the monster on show is upgraded";
}

// Calls the purchase methods with the price short by one coin. A refusal still logs, shakes the
// row and reports the press, but coins, level, lock and saved values must stay as they were.
TEST_F(PowerUpTest, TooFewCoinsSaysNoMoneyShakesTheRowAndChangesNothing) {
    struct Case {
        int row;
        int32_t coins;  // one short of the price
        const char* report;
    };
    // The first prices are 500, 250 and 100, each less one. A report ending in (1) belongs to the
    // coin button, one ending in (0) to the video button.
    const Case cases[] = {{kDamage, 499, "Button_DamageUpgrade(1)"},
                          {kHealth, 249, "Button_HealthUpgrade(1)"},
                          {kSpeed, 99, "Button_SpeedUpgrade(1)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kRowNames[c.row]);
        SetCoins(c.coins);
        // Stored by hand because SetCoins does not save; the check further down can then tell
        // whether the refusal touched the saved total.
        settings.SetInt("Coins", c.coins);
        Reopen();
        catalogue->events.clear();
        Animator* shake = Record(c.row).animError.get();
        // Taken before the attempt, because the check is for one trigger more, whatever the
        // animator received earlier.
        const int shakes = shake->TriggerCount("Play");
        LogCapture logs;
        // The coin control is bound to this; the panel hides it when coins are short.
        if (c.row == kDamage) power->UpDamageCoin();
        if (c.row == kHealth) power->UpHealthCoin();
        if (c.row == kSpeed) power->UpSpeedCoin();
        EXPECT_TRUE(logs.Contains("NoMoney"));
        // Only the damage method writes this line, so the other two rows must leave the count at
        // 0.
        EXPECT_EQ(logs.Count("Click Up Damage!"), c.row == kDamage ? 1 : 0);
        EXPECT_EQ(shake->TriggerCount("Play"), shakes + 1);
        EXPECT_EQ(catalogue->Names(), std::vector<std::string>{c.report});
        EXPECT_EQ(gd->coins, c.coins);
        EXPECT_EQ(Stored(c.row), 0);
        EXPECT_EQ(settings.GetInt("Coins"), c.coins);
        // The fallback of -7 is not a level, so a key that was never written shows up as -7
        // instead of passing for a stored 0.
        EXPECT_EQ(settings.GetInt(std::string("Player_") +
                                      (c.row == kDamage   ? "Damage"
                                       : c.row == kHealth ? "Health"
                                                          : "Speed") +
                                      "Alien",
                                  -7),
                  0);
        // Read with the same fallback: the lock must really be stored as -1, not merely be absent.
        EXPECT_EQ(settings.GetInt(std::string("Player_Lock") +
                                      (c.row == kDamage   ? "Damage"
                                       : c.row == kHealth ? "Health"
                                                          : "Speed") +
                                      "Alien",
                                  -7),
                  -1);
        EXPECT_FALSE(effectUnit->isPlaying());
        // The shake plays out on the row's card.
        Run(0.1);
        EXPECT_TRUE(shake->IsPlaying("Play"));
    }
}

// Failed and Cancelled must end alike: the press is reported, but there is no completion event, no
// new level and no burst.
TEST_F(PowerUpTest, AVideoThatDoesNotCompleteUpgradesNothing) {
    struct Case {
        int row;
        const char* placement;
        const char* report;
    };
    const Case cases[] = {{kDamage, "ShowRewardedVideo(UpDamage)", "Button_DamageUpgrade(0)"},
                          {kHealth, "ShowRewardedVideo(UpHealth)", "Button_HealthUpgrade(0)"},
                          {kSpeed, "ShowRewardedVideo(UpSpeed)", "Button_SpeedUpgrade(0)"}};
    // With no coins every row offers its video, so one setting serves all six passes.
    SetCoins(0);
    for (const Case& c : cases) {
        for (RewardedVideoResult result : {RewardedVideoResult::Failed, RewardedVideoResult::Cancelled}) {
            SCOPED_TRACE(std::string(kRowNames[c.row]) + " " + ToString(result));
            Reopen();
            catalogue->events.clear();
            ads->calls.clear();
            ASSERT_TRUE(TapVideo(c.row));
            EXPECT_EQ(ads->calls, std::vector<std::string>{c.placement});
            ASSERT_TRUE(ads->Answer(result));
            Frame();
            EXPECT_EQ(catalogue->Names(), std::vector<std::string>{c.report});
            EXPECT_EQ(Stored(c.row), 0);
            EXPECT_EQ(Offer(c.row), "video");
            EXPECT_FALSE(Record(c.row).effect->isPlaying());
        }
    }
    // No video at all to show: the same.
    ads->rewardedLoaded = false;
    // The button still takes the tap when no video is loaded; only the upgrade fails to come.
    ASSERT_TRUE(TapVideo(kSpeed));
    EXPECT_EQ(Stored(kSpeed), 0);
}

// Takes one upgrade by coins and one by video as far as the settings, then reads them into a new
// controller. Damage costs 500, so 800 coins leave 300. The count of 3 becomes damage's lock,
// while health keeps -1 until its own upgrade.
TEST_F(PowerUpTest, AnUpgradeIsSavedWithTheCoinsAndReported) {
    gd->countCloseLevels = 3;
    SetCoins(800);
    Reopen();
    catalogue->events.clear();
    LogCapture logs;
    ASSERT_TRUE(TapCoin(kDamage));
    EXPECT_TRUE(logs.Contains("Click Up Damage!"));
    EXPECT_EQ(gd->coins, 300);
    EXPECT_EQ(settings.GetInt("Coins"), 300);
    EXPECT_EQ(settings.GetInt("Player_DamageAlien"), 1);
    EXPECT_EQ(settings.GetInt("Player_LockDamageAlien"), 3);
    EXPECT_EQ(settings.GetInt("Player_LockHealthAlien"), -1);
    EXPECT_TRUE(Record(kDamage).effect->isPlaying()) << "the row's burst";
    EXPECT_TRUE(effectUnit->isPlaying()) << "the burst on the monster";
    EXPECT_FALSE(Record(kHealth).effect->isPlaying());

    // Short of health's 250, the video.
    SetCoins(200);
    Frame();
    ASSERT_EQ(Offer(kHealth), "video");
    ASSERT_TRUE(TapVideo(kHealth));
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    EXPECT_EQ(gd->coins, 200) << "a video costs no coins";
    EXPECT_EQ(settings.GetInt("Player_HealthAlien"), 1);
    EXPECT_EQ(settings.GetInt("Player_LockHealthAlien"), 3);
    // Events come in the order of the actions. The video adds a second one when it completes; the
    // coin purchase has only its press.
    EXPECT_EQ(catalogue->Names(),
              (std::vector<std::string>{"Button_DamageUpgrade(1)", "Button_HealthUpgrade(0)",
                                        "RV_Completed_HealthUpgrade"}));

    // The next start reads it all back.
    Destroy(&gd->gameObject());
    // Lets the destruction finish before a second controller is made.
    Frame();
    GameData* again = MakeGameData();
    again->SetEnabled(false);
    EXPECT_EQ(again->playerUnits[0].damage_level, 1);
    EXPECT_EQ(again->playerUnits[0].health_level, 1);
    EXPECT_EQ(again->playerUnits[0].levelLock_damage, 3);
    // SetCoins put the 200 into the field without saving, so reading them back shows that the
    // coins were saved after that.
    EXPECT_EQ(again->coins, 200);
}

// The sparkles of an upgrade are pictures on the canvas, which follow the particles and
// are gone with them; the badge pops as the burst starts.
TEST_F(PowerUpTest, TheUpgradeBurstIsDrawnOnTheCanvasAndEnds) {
    SetCoins(1000);
    Reopen();
    GameObject* burst = &Record(kSpeed).effect->gameObject();
    auto* images = burst->GetComponent<ParticleImages>();
    ASSERT_NE(images, nullptr);
    auto shown = [&] {
        int n = 0;
        // An empty pool entry counts as 0, because the reference is tested before its object is
        // asked.
        for (const Ref<Image>& i : images->pool) n += i && i->gameObject().activeInHierarchy();
        return n;
    };
    EXPECT_EQ(shown(), 0);
    const int pops = images->punch->TriggerCount("Play");
    ASSERT_TRUE(TapCoin(kSpeed));
    EXPECT_GT(shown(), 10);
    // There must be exactly one image for each live particle, so a leftover or missing picture
    // fails here even if the burst looks right.
    EXPECT_EQ(shown(), Record(kSpeed).effect->particleCount());
    EXPECT_EQ(images->punch->TriggerCount("Play"), pops + 1);
    EXPECT_EQ(burst->layer, UpgradePanel::InterfaceLayer) << "the scene's cameras leave it out";
    Run(1.5);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(Record(kSpeed).effect->isPlaying());
}

// The size is checked first, since an empty list would let the loop pass without testing a single
// animator.
TEST_F(PowerUpTest, ShowingAMonsterPopsTheButtons) {
    ASSERT_EQ(view.animateBoostBooton->animators.size(), 6u);
    view.animateBoostBooton->Play();
    for (const Ref<Animator>& a : view.animateBoostBooton->animators) EXPECT_EQ(a->TriggerCount("Play"), 1);
}

}  // namespace
