// Taking abilities at the draw: what each kind adds to the level, coins that fall short,
// videos that do not complete, the coin offer, play continuing by itself after the third
// ability, the reports, the saved keys, gold boxes and the flying icons.
#include <gtest/gtest.h>

#include <algorithm>

#include "DrawScene.h"
#include "abilities/FlyIcoAbility.h"
#include "core/PauseGame.h"
#include "core/SceneHelpers.h"
#include "enemies/BitcoinPush.h"
#include "enemies/GoldBox.h"
#include "enemies/LevelPrefabs.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"

namespace draw_test {
namespace {

using Kind = Ability::Special;
using Price = Ability::Price;

// The reels have landed and the coin offer (3 s after the first reel) is not up yet.
constexpr double kSettled = 2.5;

// Adds a shortcut for the common case of three free offers, each of which can be taken with one
// press and without coins or a video.
class AbilityTakingTest : public DrawFixture {
protected:
    // Level 3 sells free offers as free.
    void OpenFree(Kind a, Kind b, Kind c, std::function<void()> extra = nullptr) {
        // The optional `extra` is handed on to OpenDraw so that a test can add objects of its own
        // to the scene. Time then runs until the reels have landed, so callers can press the cards
        // straight away.
        OpenDraw(
            3, With({Set({MakeOffer(a, Price::Free), MakeOffer(b, Price::Free), MakeOffer(c, Price::Free)})}),
            "Level_2", std::move(extra));
        Run(kSettled);
    }
    // The select mark on the card is what a player sees of a taken offer, so it is read instead of
    // an internal flag.
    bool Taken(int j) { return Card(j).select->activeSelf(); }
};

TEST_F(AbilityTakingTest, EachKindAddsToTheLevelsSumsAndSavesItsKey) {
    struct Case {
        Kind kind;
        const char* key;
        ActivAbility expected;
    };
    // Starts from a default ActivAbility and sets all eight compared fields, so a row of the table
    // states the zeros as well as the one change it expects.
    auto sums = [](int damage, int health, float speed, float throwTimer, float shootTimer, bool dash,
                   bool ball, bool gold) {
        ActivAbility a;
        a.upDamage = damage;
        a.upHealth = health;
        a.upSpeed = speed;
        a.timer_Throw = throwTimer;
        a.timer_Shoot = shootTimer;
        a.special_Throw = dash;
        a.special_Shoot = ball;
        a.special_GoldenBox = gold;
        return a;
    };
    // The passive kinds add 1 to damage or health, or 0.1 to speed. The two active kinds set their
    // flag and 5 on their timer, and the gold box sets its flag alone. The keys end in the kind's
    // written name, hence the space in the last one.
    const Case cases[] = {
        {Kind::Damage, "UseAbility_Damage", sums(1, 0, 0.f, 0.f, 0.f, false, false, false)},
        {Kind::Health, "UseAbility_Health", sums(0, 1, 0.f, 0.f, 0.f, false, false, false)},
        {Kind::Speed, "UseAbility_Speed", sums(0, 0, 0.1f, 0.f, 0.f, false, false, false)},
        {Kind::Throw, "UseAbility_Throw", sums(0, 0, 0.f, 5.f, 0.f, true, false, false)},
        {Kind::Shoot, "UseAbility_Shoot", sums(0, 0, 0.f, 0.f, 5.f, false, true, false)},
        {Kind::GoldBox, "UseAbility_Gold Box", sums(0, 0, 0.f, 0.f, 0.f, false, false, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The other two cards are filler and are not pressed, so whatever the sums show comes from
        // card 0.
        OpenFree(c.kind, Kind::Damage, Kind::Damage);
        EXPECT_FALSE(PlayerPrefs::HasKey(c.key));
        ASSERT_TRUE(Press(Card(0).buttonFree));
        const ActivAbility& got = manager->GetAbility();
        // The whole sum is compared, not just the field of the kind in hand, so an ability that
        // also leaked into another field would fail here.
        EXPECT_EQ(got.upDamage, c.expected.upDamage);
        EXPECT_EQ(got.upHealth, c.expected.upHealth);
        EXPECT_FLOAT_EQ(got.upSpeed, c.expected.upSpeed);
        EXPECT_FLOAT_EQ(got.timer_Throw, c.expected.timer_Throw);
        EXPECT_FLOAT_EQ(got.timer_Shoot, c.expected.timer_Shoot);
        EXPECT_EQ(got.special_Throw, c.expected.special_Throw);
        EXPECT_EQ(got.special_Shoot, c.expected.special_Shoot);
        EXPECT_EQ(got.special_GoldenBox, c.expected.special_GoldenBox);
        EXPECT_EQ(settings.GetInt(c.key), 1);
        EXPECT_EQ(manager->countAbility, 1);
        EXPECT_TRUE(Taken(0));
        EXPECT_EQ(Control(0), "none") << "a taken offer sells nothing more";
        EXPECT_TRUE(PopupShown()) << "one ability does not end the draw";
        // Takes the saved key away again, so what one kind stored is not carried into the cases
        // that follow.
        PlayerPrefs::DeleteKey(c.key);
    }
}

TEST_F(AbilityTakingTest, TwoDamageAbilitiesAddTwoToEveryHit) {
    // Damage stands on both outer cards with health between them. Health is left alone, which
    // shows that the sum follows the cards pressed and not the set offered.
    OpenFree(Kind::Damage, Kind::Health, Kind::Damage);
    ASSERT_TRUE(Press(Card(0).buttonFree));
    ASSERT_TRUE(Press(Card(2).buttonFree));
    EXPECT_EQ(manager->activAbility.upDamage, 2);
    EXPECT_EQ(manager->activAbility.upHealth, 0);
    EXPECT_EQ(manager->countAbility, 2);
    EXPECT_FALSE(Press(Card(0).buttonFree)) << "a taken offer's controls are gone";
    // The sum is read once more because a refused press must change nothing: a third damage would
    // show as 3.
    EXPECT_EQ(manager->activAbility.upDamage, 2);
}

TEST_F(AbilityTakingTest, TheThirdAbilityContinuesIntoTheLevelAMomentLater) {
    OpenFree(Kind::Throw, Kind::Damage, Kind::GoldBox);
    for (int j = 0; j < 3; ++j) ASSERT_TRUE(Press(Card(j).buttonFree));
    // All three offers are taken, so play goes on by itself and the continue control has no part
    // in it.
    EXPECT_FALSE(manager->buttonContinue->activeSelf());
    // Stops 0.1 s short of the delay to see the popup still up. The 0.15 s run further down then
    // ends 0.05 s past it, which brackets the moment from both sides.
    Run(AbilityManager::ContinueDelay - 0.1);
    EXPECT_TRUE(PopupShown()) << "the third mark is seen first";
    EXPECT_FALSE(manager->isActive);
    Run(0.15);
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(manager->isActive);
    EXPECT_TRUE(manager->continued());
    EXPECT_TRUE(manager->helpUI->activeSelf()) << "the tap-to-start overlay";
    EXPECT_TRUE(joystick->enabled()) << "the joystick is free again";
    // Nothing was pressed to continue, and the coin offer's timer brings no control back.
    Run(2.0);
    // More than 4.5 s have been run since the draw opened, which gives the coin offer's timer the
    // chance to bring the control back if it were still going.
    EXPECT_FALSE(manager->buttonContinue->activeSelf());
    EXPECT_EQ(catalogue->Count("ButtonContinueAbility"), 0);
}

TEST_F(AbilityTakingTest, FlyingIconsShowInTheOrderTakenAndSwitchTheirAbilitiesOn) {
    OpenFree(Kind::Damage, Kind::Throw, Kind::Health);
    // Taken in another order than the buttons.
    for (int j : {1, 2, 0}) ASSERT_TRUE(Press(Card(j).buttonFree));
    // The list is filled as offers are taken, so its first entry belongs to card 1, the first one
    // pressed, and not to card 0.
    ASSERT_EQ(manager->flyIcoAbilities.size(), 3u);
    EXPECT_EQ(manager->flyIcoAbilities[0], Card(1).flyIcoAbility);
    FlyIcoAbility& dash = *Card(1).flyIcoAbility;
    // Throw is the active ability of this set, so its icon heads for a button, while the passive
    // damage below goes to the monster.
    EXPECT_EQ(dash.target, dash.buttonPosition) << "an active ability flies to its button";
    EXPECT_EQ(Card(0).flyIcoAbility->target, Card(0).flyIcoAbility->monsterPosition)
        << "a passive one to the monster";
    EXPECT_EQ(dash.imgIco->sprite, manager->GetIcoAbility(Kind::Throw));

    // Shown one by one, every 0.2 s from play continuing.
    std::vector<double> shownAt(3, -1.0);
    // The moments are noted as they happen, with -1 for not yet. Six seconds cover the wait before
    // play continues, the three starts and the flights.
    double continuedAt = -1.0;
    const double t0 = Time::time();
    while (Time::time() - t0 < 6.0) {
        Frame();
        if (continuedAt < 0.0 && manager->continued()) continuedAt = Time::time();
        for (size_t i = 0; i < 3; ++i)
            if (shownAt[i] < 0.0 && manager->flyIcoAbilities[i]->gameObject().activeSelf())
                shownAt[i] = Time::time();
    }
    ASSERT_GE(continuedAt, 0.0);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(shownAt[i], 0.0);
        // The first icon waits one interval too: with 0.2 s between them they appear 0.2, 0.4 and
        // 0.6 s after play continues. The tolerance covers looking once per frame.
        EXPECT_NEAR(shownAt[i] - continuedAt, AbilityManager::IconInterval * static_cast<double>(i + 1),
                    0.05);
        EXPECT_FALSE(manager->flyIcoAbilities[i]->gameObject().activeSelf()) << "hidden once it arrived";
    }
    // A copy is sorted because the flights may end in another order than they began. The expected
    // list therefore has to be written in the enum's own order, not in the order the cards were
    // pressed.
    std::vector<Kind> got = controls->activated;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<Kind>{Kind::Throw, Kind::Damage, Kind::Health})) << "each switched on once";
}

TEST_F(AbilityTakingTest, IconsWithNoControlsToReachStillArriveAndHide) {
    OpenFree(Kind::Shoot, Kind::Speed, Kind::GoldBox);
    // Takes the controls away from the manager before the icons set off. The fixture's own
    // `controls` stays usable and is read at the end to see that nothing was switched on.
    manager->abilityControll.reset();
    for (int j = 0; j < 3; ++j) ASSERT_TRUE(Press(Card(j).buttonFree));
    // The same six seconds in which the icons of the test above start, fly and hide.
    Run(6.0);
    for (const Ref<FlyIcoAbility>& icon : manager->flyIcoAbilities)
        EXPECT_FALSE(icon->gameObject().activeSelf());
    EXPECT_TRUE(controls->activated.empty());
}

TEST_F(AbilityTakingTest, TooFewCoinsBuyNothingReportItAndShake) {
    OpenDraw(3,
             With({Set({MakeOffer(Kind::Damage, Price::Coin, 100), MakeOffer(Kind::Health, Price::Coin, 40),
                        MakeOffer(Kind::Speed, Price::Rewards)})}));
    // The purse is changed after the cards were set up, so each card is told to look again;
    // otherwise its picture would still follow the old amount. With 50 coins the offer at 100 is
    // short and the one at 40 is not.
    game->coins = 50;
    for (const Ref<AbilityButton>& b : manager->abilityButtons) b->UpdateBuyButton();
    Run(kSettled);
    AbilityButton& dear = Card(0);
    EXPECT_EQ(dear.imgButton->sprite, dear.noMoney);
    EXPECT_EQ(Card(1).imgButton->sprite, Card(1).money);
    // The fallback of -1 tells a missing key from a saved 0. The value is compared after the
    // press, so a refused purchase must neither write the key nor change it.
    const int coinsSaved = settings.GetInt("Coins", -1);

    // The control of an offer that is too dear still takes the press; the refusal has to show in
    // the report, the shake and the unchanged sums.
    ASSERT_TRUE(Press(dear.buttonCoin));
    EXPECT_EQ(catalogue->Names(), (std::vector<std::string>{"ButtonBuyAbility(Damage,no_coins)"}));
    EXPECT_EQ(game->coins, 50);
    EXPECT_EQ(settings.GetInt("Coins", -1), coinsSaved);
    EXPECT_EQ(manager->countAbility, 0);
    EXPECT_EQ(manager->activAbility.upDamage, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("UseAbility_Damage"));
    EXPECT_FALSE(Taken(0));
    EXPECT_EQ(Control(0), "coin") << "it can be bought later";
    EXPECT_EQ(dear.animError->TriggerCount("Play"), 1);
    auto* card = RectTransform::Of(dear.gameObject());
    // The resting place is noted before the frames run, as it serves twice: the card must have
    // left it during the shake and be back at it afterwards.
    const Vector2 rest = card->anchoredPosition();
    Frame();
    Frame();
    EXPECT_TRUE(dear.animError->IsPlaying("Play")) << "the card shakes";
    EXPECT_NE(card->anchoredPosition(), rest);
    Run(1.0);
    EXPECT_FALSE(dear.animError->IsPlaying("Play"));
    // The end position is compared by distance because an animated value may come back a rounding
    // error away.
    EXPECT_LT(VecMath::Distance(card->anchoredPosition(), rest), 0.01f) << "and comes back to its place";

    // Enough coins: paid at once and saved with the ability.
    ASSERT_TRUE(Press(Card(1).buttonCoin));
    EXPECT_EQ(catalogue->events.back().name, "ButtonBuyAbility(Health,coins)");
    // 50 - 40 leaves 10, and the saved amount below must agree at once, without waiting for the
    // level to end.
    EXPECT_EQ(game->coins, 10);
    EXPECT_EQ(settings.GetInt("Coins"), 10);
    EXPECT_EQ(settings.GetInt("UseAbility_Health"), 1);
    EXPECT_TRUE(Taken(1));
}

TEST_F(AbilityTakingTest, AVideoOfferTakesOnlyAfterACompletedVideo) {
    OpenDraw(3, With({Set({MakeOffer(Kind::Health, Price::Rewards), MakeOffer(Kind::GoldBox, Price::Rewards),
                           MakeOffer(Kind::Speed, Price::Coin, 10)})}));
    Run(kSettled);
    ASSERT_EQ(Control(0), "video");
    // A failed and a cancelled video must have the same outcome: nothing taken, nothing saved, and
    // the video control still there for the next press.
    for (RewardedVideoResult r : {RewardedVideoResult::Failed, RewardedVideoResult::Cancelled}) {
        SCOPED_TRACE(ToString(r));
        ASSERT_TRUE(Press(Card(0).buttonReward));
        EXPECT_EQ(source->calls.back(), "ShowRewardedVideo(BuyAbilityHealth)");
        ASSERT_TRUE(source->Answer(r));
        EXPECT_FALSE(Taken(0));
        EXPECT_EQ(manager->countAbility, 0);
        EXPECT_EQ(manager->activAbility.upHealth, 0);
        EXPECT_FALSE(PlayerPrefs::HasKey("UseAbility_Health"));
        EXPECT_EQ(Control(0), "video");
    }
    // With no video loaded the press is still accepted, but no answer follows, as there is nothing
    // to answer. The press counts among the reports checked further down.
    source->rewardedLoaded = false;
    ASSERT_TRUE(Press(Card(0).buttonReward));
    EXPECT_FALSE(Taken(0)) << "no video to show";
    source->rewardedLoaded = true;
    ASSERT_TRUE(Press(Card(0).buttonReward));
    ASSERT_TRUE(source->Answer(RewardedVideoResult::Completed));
    EXPECT_TRUE(Taken(0));
    EXPECT_EQ(manager->activAbility.upHealth, 1);
    EXPECT_EQ(settings.GetInt("UseAbility_Health"), 1);
    // Four presses make four button reports: failed, cancelled, none loaded and completed. The
    // completion report comes once, after the video that was seen to its end.
    EXPECT_EQ(catalogue->Names(),
              (std::vector<std::string>{"ButtonBuyAbility(Health,RV)", "ButtonBuyAbility(Health,RV)",
                                        "ButtonBuyAbility(Health,RV)", "ButtonBuyAbility(Health,RV)",
                                        "RVCompletedAbility(Health)"}));
    // The placement carries the name as it is written, space included.
    ASSERT_TRUE(Press(Card(1).buttonReward));
    EXPECT_EQ(source->calls.back(), "ShowRewardedVideo(BuyAbilityGold Box)");
}

TEST_F(AbilityTakingTest, TheCoinOfferTurnsShortOffersAffordable) {
    OpenDraw(3,
             With({Set({MakeOffer(Kind::Damage, Price::Coin, 300), MakeOffer(Kind::Health, Price::Coin, 500),
                        MakeOffer(Kind::Throw, Price::Coin, 20)})}));
    // 60 coins fall short of 300 and 500 but cover the 20, so one card can be taken while two wait
    // for the coin offer.
    game->coins = 60;
    for (const Ref<AbilityButton>& b : manager->abilityButtons) b->UpdateBuyButton();
    // Pressed without running any time first, since the wait measured below is compared with
    // delays that count from the opening of the draw.
    ASSERT_TRUE(Press(Card(2).buttonCoin));
    ASSERT_EQ(game->coins, 40);
    GameObject* offer = Card(0).freeCoins.get();
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_FALSE(manager->buttonContinue->activeSelf());
    // The offer a moment after the reels, then the continue control.
    const double t = TimeUntil([&] { return offer->activeSelf(); }, 5.0);
    // The offer's delay counts from the start of the first reel, so the expected moment is the sum
    // of the two.
    EXPECT_NEAR(t, AbilityPopup::ReelDelays[0] + AbilityButton::FreeCoinsDelay, 0.1);
    EXPECT_FALSE(manager->buttonContinue->activeSelf());
    // The continue control follows the coin offer by its own delay; the extra 0.05 s puts the
    // check just after it.
    Run(AbilityButton::ContinueButtonDelay + 0.05);
    EXPECT_TRUE(manager->buttonContinue->activeSelf());

    for (int j : {0, 1}) EXPECT_EQ(Card(j).imgButton->sprite, Card(j).noMoney) << j;
    // Drops the report of the purchase above, so the list compared later holds the coin offer's
    // entries alone.
    catalogue->events.clear();
    ASSERT_TRUE(Press(offer));
    EXPECT_EQ(source->calls.back(), "ShowRewardedVideo(CoinOfferAbility)");
    ASSERT_TRUE(source->Answer(RewardedVideoResult::Failed));
    EXPECT_EQ(game->coins, 40) << "a failed video pays nothing";
    ASSERT_TRUE(Press(offer));
    ASSERT_TRUE(source->Answer(RewardedVideoResult::Completed));
    // The completed video pays 500 on top of the 40 that were left. 540 covers either remaining
    // offer by itself, which is why both cards change their picture.
    EXPECT_EQ(game->coins, 540);
    EXPECT_EQ(settings.GetInt("Coins"), 540) << "saved at once";
    EXPECT_EQ(catalogue->Names(),
              (std::vector<std::string>{"ButtonCoinOfferAbility", "ButtonCoinOfferAbility",
                                        "RVCompletedCoinOfferAbility"}));
    EXPECT_EQ(Card(0).imgButton->sprite, Card(0).money) << "300 is affordable now";
    EXPECT_EQ(Card(1).imgButton->sprite, Card(1).money) << "and so is 500";
    // Card 2 was taken before the coins arrived. The refresh that follows the payment must not
    // give it a buy control again.
    EXPECT_EQ(Control(2), "none") << "the taken offer ignores the update";
    EXPECT_TRUE(Taken(2));
}

TEST_F(AbilityTakingTest, ContinuingReportsItAndTheFirstTapStartsTheLevel) {
    engine->GetSystem<InputSystem>();
    Input::Reset();
    OpenDraw(3, With({Set({MakeOffer(Kind::Throw, Price::Free), MakeOffer(Kind::Damage, Price::Coin, 100),
                           MakeOffer(Kind::Health, Price::Rewards)})}));
    Run(kSettled);
    ASSERT_TRUE(Press(Card(0).buttonFree));
    // No coins are set here, so the fixture's starting amount has to cover the price of 100.
    ASSERT_TRUE(Press(Card(1).buttonCoin));
    // Two of the three offers are taken, so play does not continue by itself and the control has
    // to appear. A negative time means that it did not within three seconds.
    ASSERT_GE(TimeUntil([&] { return manager->buttonContinue->activeSelf(); }, 3.0), 0.0);
    // Taps on the popup do not start the level.
    Input::InjectMouseButton(0, true);
    Frame();
    Input::InjectMouseButton(0, false);
    Frame();
    // The tap was pressed and released while the popup was up; a start reported here would mean
    // that the level listens too early.
    EXPECT_EQ(catalogue->Count("OnLevelStarted"), 0);
    ASSERT_TRUE(Press(manager->buttonContinue));
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(manager->isActive);
    EXPECT_TRUE(manager->continued()) << "the continue control brings the abilities into the level";
    EXPECT_TRUE(manager->helpUI->activeSelf());
    EXPECT_EQ(catalogue->Names(),
              (std::vector<std::string>{"ButtonBuyAbility(Throw,free)", "ButtonBuyAbility(Damage,coins)",
                                        "ButtonContinueAbility"}));
    // Leaves time for both icons to fly, because an ability counts as activated when its icon
    // arrives and not when play continues.
    Run(3.0);
    EXPECT_EQ(controls->activated.size(), 2u) << "both taken abilities reach the level";
    Input::InjectMouseButton(0, true);
    Frame();
    Frame();
    EXPECT_FALSE(manager->helpUI->activeSelf());
    // The button is still down after two frames, yet the start is reported once: holding the tap
    // does not start the level again.
    EXPECT_EQ(catalogue->Count("OnLevelStarted"), 1);
}

TEST_F(AbilityTakingTest, GoldBoxesTurnGoldOnlyWhenPlayContinuesWithTheAbility) {
    for (bool withGold : {false, true}) {
        SCOPED_TRACE(withGold ? "gold box taken" : "not taken");
        GoldBox* box = nullptr;
        // The box is made through the hook so that it is already in the scene when play continues.
        // The pointer is captured by reference and cleared at the top of each round, so the check
        // below proves that the hook ran.
        OpenFree(withGold ? Kind::GoldBox : Kind::Speed, Kind::Damage, Kind::Health, [&box] {
            box = Instantiate(LevelPrefabs::GoldBox(), Vector3(0.f))->GetComponent<GoldBox>();
        });
        ASSERT_NE(box, nullptr);
        const int32_t before = box->_bitcoinPush->count;
        // If the box held the gold amount from the start, the later comparisons could not tell a
        // change from none.
        ASSERT_NE(before, GoldBox::GoldCoins);
        ASSERT_TRUE(Press(Card(0).buttonFree));
        EXPECT_EQ(box->_bitcoinPush->count, before) << "nothing changes before play continues";
        ASSERT_TRUE(Press(Card(1).buttonFree));
        ASSERT_TRUE(Press(Card(2).buttonFree));
        // The third press starts the wait before play continues, and one second is enough to get
        // past it, as the next line makes sure.
        Run(1.0);
        ASSERT_TRUE(manager->continued());
        EXPECT_EQ(box->_bitcoinPush->count, withGold ? GoldBox::GoldCoins : before);
        const TextureHandle look =
            box->meshRenderers.front()->material()->GetTexture(Material::BaseMapProperty);
        // One comparison serves both rounds: the gold texture must be there when the ability was
        // taken and must not be when it was not.
        EXPECT_EQ(look == box->goldTexture, withGold);
    }
}

TEST_F(AbilityTakingTest, MonsterVoicesAreHeldBackWhileTheDrawIsUpOnly) {
    AudioMixer mixer;
    mixer.AddGroup("Voices");
    mixer.ExposeParameter("Scream", "Voices");
    // The parameter starts at 0, the value it must have again whenever no draw is up.
    mixer.SetFloat("Scream", 0.f);
    {
        // The object gets its component and its mixer while the scope is still open.
        BuildScope scope;
        GameObject::Create("PauseGame")->AddComponent<PauseGame>()->audioMixer = &mixer;
    }
    auto scream = [&] {
        // 99 is neither of the expected values, so if the mixer does not know the parameter the
        // checks fail instead of passing on a leftover 0.
        float v = 99.f;
        mixer.GetFloat("Scream", v);
        return v;
    };
    OpenDraw(0, With({Set({MakeOffer(Kind::Throw, Price::Free), MakeOffer(Kind::Damage, Price::Free),
                           MakeOffer(Kind::Health, Price::Free)})}));
    Run(1.0);
    EXPECT_EQ(scream(), 0.f) << "the first level has no draw to hold them back for";
    // Opens a second draw in the same test, now on a level that has one, with the same mixer. The
    // parameter must fall from 0 to -80 while the popup is up.
    OpenFree(Kind::Throw, Kind::Damage, Kind::Health);
    EXPECT_EQ(scream(), -80.f);
    // Taking all three offers lets play continue without the continue control, and the second that
    // follows covers the wait before it.
    for (int j = 0; j < 3; ++j) ASSERT_TRUE(Press(Card(j).buttonFree));
    Run(1.0);
    EXPECT_EQ(scream(), 0.f) << "back when play continues";
}

}  // namespace
}  // namespace draw_test
