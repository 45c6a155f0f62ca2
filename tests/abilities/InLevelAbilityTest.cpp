// The Shoot and Throw buttons in a small level, pressed as a player taps them: what they
// aim at, what the ball hurts and when it comes home, the cool-down on the button, the
// range of 8, the badges of the passive abilities, and the controls going away with the win.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>

#include "InLevelAbilityScene.h"
#include "enemies/BarrelNukeTNT.h"
#include "enemies/LevelPrefabs.h"

namespace abilities_test {
namespace {

using level_test::FakeEnemy;

// Adds nothing to the scene; it gives the plain tests a suite name apart from the parameterised
// suites below, which derive from the same scene.
class InLevelAbilityTest : public InLevelAbilityScene {};

// ------------------------------------------------------------------ what was taken

TEST_F(InLevelAbilityTest, EverythingStartsHiddenAndTheMonsterKnowsItsBallAndRing) {
    // Components start with the first frame, and the links from the monster to its ball and ring
    // are checked only after that.
    Frame();
    EXPECT_EQ(player->ball.get(), &BallObject());
    EXPECT_EQ(player->radiusVisible.get(), hud.ring);
    EXPECT_TRUE(BallAtRest());
    EXPECT_FALSE(hud.ring->activeSelf());
    EXPECT_FALSE(ShootButton().gameObject().activeSelf());
    EXPECT_FALSE(ThrowButton().gameObject().activeSelf());
    for (Transform* badge : hud.badges->transform().children())
        EXPECT_FALSE(badge->gameObject().activeSelf());
}

// Each Take() acts at once, so visibility and sibling order are checked without a frame in
// between; only the positions in the row need one.
TEST_F(InLevelAbilityTest, ActiveAbilitiesShowTheirButtonAndTheRingPassiveOnesTheirBadgeNewestFirst) {
    Frame();
    Take(Ability::Special::Throw);
    EXPECT_TRUE(ThrowButton().gameObject().activeSelf());
    EXPECT_FALSE(ShootButton().gameObject().activeSelf());
    EXPECT_TRUE(hud.ring->activeSelf());

    Take(Ability::Special::Damage);
    Take(Ability::Special::Speed);
    GameObject& damage = *hud.controll->PasiveAbility_Damage;
    GameObject& speed = *hud.controll->PasiveAbility_Speed;
    EXPECT_TRUE(damage.activeSelf());
    EXPECT_TRUE(speed.activeSelf());
    EXPECT_FALSE(hud.controll->PasiveAbility_Health->activeSelf());
    EXPECT_FALSE(hud.controll->PasiveAbility_GoldBox->activeSelf());
    // Damage was taken first and Speed second, so Speed goes in at index 0 and pushes Damage to 1.
    EXPECT_EQ(speed.transform().GetSiblingIndex(), 0) << "the newest badge comes first";
    EXPECT_EQ(damage.transform().GetSiblingIndex(), 1);
    Frame();
    EXPECT_LT(RectTransform::Of(speed)->anchoredPosition().x, RectTransform::Of(damage)->anchoredPosition().x)
        << "and leads the row";

    Take(Ability::Special::Shoot);
    EXPECT_TRUE(ShootButton().gameObject().activeSelf());
}

// ------------------------------------------------------------------------- Shoot

TEST_F(InLevelAbilityTest, ShootAimsAtTheNearerOfTwoOpponentsInRangeAndHitsWithMeleeDamage) {
    // Both terms are set so that a missing one changes the result: 2 + 1 + 1 = 4.
    Unit().damage_level = 2;
    abilityManager->activAbility.upDamage = 1;
    // Both opponents are within 8 but on opposite sides, at 5 and 7, so the monster's facing alone
    // tells which one it chose.
    FakeEnemy* nearer = Opponent(kStart + Vector3(5.f, 0.f, 0.f));
    FakeEnemy* farther = Opponent(kStart + Vector3(-7.f, 0.f, 0.f));
    Take(Ability::Special::Shoot);
    // Press() returns false on a button that is not interactable, so frames have to pass between
    // taking the ability and tapping it.
    Frame();
    Frame();
    ASSERT_TRUE(ShootButton().IsInteractable());
    ASSERT_TRUE(ShootButton().Press());
    EXPECT_EQ(catalogue->Count("ButtonAbilityUse(Shoot)"), 1);
    EXPECT_EQ(player->targetThrow.get(), &nearer->gameObject());
    EXPECT_NEAR(player->transform().forward().x, 1.f, 1e-3f) << "the monster turns to its target";

    // TimeUntil gives a negative number when the condition does not come true within the limit,
    // hence the check against zero before the time is used.
    const double t = TimeUntil([&] { return !nearer->blows.empty(); }, 1.0);
    ASSERT_GE(t, 0.0) << "the ball reached the nearer opponent";
    // 5 / 30 is about 0.17 s. The farther one at 7 would take about 0.23 s, so this bound checks
    // the speed; the empty blows of the other opponent check the choice.
    EXPECT_LT(t, 0.35) << "5 units at 30 a second, a frame after the press";
    ASSERT_EQ(nearer->blows.size(), 1u);
    EXPECT_EQ(nearer->blows[0].value, 4) << "damage_level + upDamage + 1, as a melee hit";
    EXPECT_EQ(nearer->blows[0].value, player->DamageHit());
    EXPECT_FALSE(nearer->blows[0].isPlayer) << "never a knock-back";
    EXPECT_EQ(nearer->blows[0].nameKiller, "Player");
    EXPECT_TRUE(farther->blows.empty());
    Frame();
    Frame();
    EXPECT_TRUE(BallAtRest()) << "home a frame after the hit";
    // A further second would bring out a second blow from a ball still in contact or still flying.
    Run(1.0);
    EXPECT_EQ(nearer->blows.size(), 1u) << "one blow per shot";
}

struct InTheWayCase {
    const char* label;
    // Chooses both the collider and the moment: an item stands in the path from the start, an
    // opponent is moved there after the shot.
    bool isBox;
};

// WithParamInterface adds the parameter to a fixture that already has its base class, so the scene
// can be shared with the plain tests.
class BallInTheWayTest : public InLevelAbilityScene, public ::testing::WithParamInterface<InTheWayCase> {};

TEST_P(BallInTheWayTest, BallHurtsOnlyTheFirstThingItTouches) {
    const InTheWayCase c = GetParam();
    // The target at 7 has to be nearer than the other opponent at 7.5, or the shot would be aimed
    // at the wrong one.
    FakeEnemy* target = Opponent(kStart + Vector3(7.f, 0.f, 0.f));
    // An item right in the way; an opponent (farther than the target at first) that steps
    // into the path once the ball is off.
    FakeEnemy* inTheWay = c.isBox ? Opponent(kStart + Vector3(3.5f, 0.f, 0.f), 5, true)
                                  : Opponent(kStart + Vector3(0.f, 0.f, -7.5f));
    Take(Ability::Special::Shoot);
    Frame();
    Frame();
    ASSERT_TRUE(ShootButton().Press());
    // At half a unit a frame the ball has gone about one unit after two frames, so it has not yet
    // reached the item at 3.5 or the spot at 4.5.
    Frame();
    Frame();
    ASSERT_TRUE(BallObject().activeSelf());
    EXPECT_EQ(BallObject().transform().parent(), nullptr) << "the ball flies in the world";
    if (!c.isBox) inTheWay->transform().SetPosition(kStart + Vector3(4.5f, 0.f, 0.f));
    ASSERT_GE(TimeUntil([&] { return !inTheWay->blows.empty(); }, 1.0), 0.0);
    // Long enough for a ball that flew on to reach the target: 7 units take about 0.23 s.
    Run(0.5);
    EXPECT_EQ(inTheWay->blows.size(), 1u);
    EXPECT_TRUE(target->blows.empty()) << "the ball went home after the first touch";
    EXPECT_TRUE(BallAtRest());
}

INSTANTIATE_TEST_SUITE_P(Cases, BallInTheWayTest,
                         ::testing::Values(InTheWayCase{"item", true}, InTheWayCase{"opponent", false}),
                         [](const ::testing::TestParamInfo<InTheWayCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must differ within the suite.
                             return std::string(info.param.isBox ? "AnItem" : "AnOpponent") + "InTheWay";
                         });

// Frames come more often than physics steps, and a ball may cross a thin thing between two
// steps: what it passes on the way still counts as touched.
TEST_F(InLevelAbilityTest, FastBallStillHitsAThinItemBetweenTwoPhysicsSteps) {
    // At 150 a second the ball covers 2.5 units in a 60th of a second, fifty times the thickness
    // of the board below.
    hud.ball->speed = 150.f;
    FakeEnemy* target = Opponent(kStart + Vector3(7.5f, 0.f, 0.f));
    FakeEnemy* board = Opponent(kStart + Vector3(4.f, 0.f, 0.f), 5, true);
    // Thins the 1.4 cube that Opponent() made to 0.05 along x, the line of flight, while keeping
    // it wide enough across to stay in the way.
    board->GetComponent<BoxCollider>()->size = {0.05f, 1.4f, 2.f};
    Take(Ability::Special::Shoot);
    Frame();
    Frame();
    ASSERT_TRUE(ShootButton().Press());
    Run(0.5);
    EXPECT_EQ(board->blows.size(), 1u);
    EXPECT_TRUE(target->blows.empty());
    EXPECT_TRUE(BallAtRest());
}

TEST_F(InLevelAbilityTest, BallFliesToWhereTheTargetStoodAndComesHomeThere) {
    // The aim is a point fixed at the shot. The target leaves that point one frame later, so a
    // ball that followed it would land a blow.
    FakeEnemy* target = Opponent(kStart + Vector3(0.f, 0.f, 6.f));
    Take(Ability::Special::Shoot);
    Frame();
    Frame();
    ASSERT_TRUE(ShootButton().Press());
    Frame();
    // It steps aside; the ball does not follow.
    target->transform().SetPosition(kStart + Vector3(6.f, 0.f, 6.f));
    const double t = TimeUntil([&] { return !BallObject().activeSelf(); }, 1.0);
    ASSERT_GE(t, 0.0);
    // 6 units take 0.2 s. Ending before 0.4 s shows that the ball stopped at the point itself and
    // not through its three-second lifetime.
    EXPECT_LT(t, 0.4);
    EXPECT_TRUE(target->blows.empty());
    EXPECT_TRUE(BallAtRest());
}

TEST_F(InLevelAbilityTest, BallThatHitsNothingComesHomeAfterThreeSeconds) {
    // Far out of the buttons' range: only the monster's operation, called from code, aims there.
    Opponent(kStart + Vector3(0.f, 0.f, 150.f));
    Frame();
    // Called directly because the button refuses targets at 8 or beyond. At 150 units the ball
    // cannot arrive first, as it covers only 90 in three seconds.
    player->ActivateAbility_Ball();
    Frame();
    ASSERT_TRUE(BallObject().activeSelf());
    const double shown = Time::time();
    Run(2.9);
    ASSERT_TRUE(BallObject().activeSelf()) << "still flying";
    // 10 + 0.832 + 87 = 97.832, where 0.832 is how far ahead of the monster the flight begins. The
    // tolerance of 1 equals two frames of flight.
    EXPECT_NEAR(BallObject().transform().position().z, kStart.z + 0.832f + 30.f * 2.9f, 1.f)
        << "at 30 a second";
    const double t = TimeUntil([&] { return !BallObject().activeSelf(); }, 1.0);
    ASSERT_GE(t, 0.0);
    // The clock was read after the frame in which the ball appeared, so the tolerance of 0.05 s
    // allows for about three frames.
    EXPECT_NEAR(Time::time() - shown, Ball::LifeTime, 0.05);
    EXPECT_TRUE(BallAtRest());
}

TEST_F(InLevelAbilityTest, WithNoOpponentLeftTheBallFliesToTheRoomAndHome) {
    Frame();
    player->ActivateAbility_Ball();
    // With no opponent to choose, the target falls back to the room's own object and is not left
    // null.
    EXPECT_EQ(player->targetThrow.get(), &room->gameObject());
    ASSERT_GE(TimeUntil([&] { return BallObject().activeSelf(); }, 0.2), 0.0);
    // 3.5 s is longer than the ball's lifetime, so the wait covers both ways home: reaching the
    // room's position or running out of time.
    ASSERT_GE(TimeUntil([&] { return !BallObject().activeSelf(); }, 3.5), 0.0);
    EXPECT_TRUE(BallAtRest());
}

// --------------------------------------------------------------------- cool-down

TEST_F(InLevelAbilityTest, CoolDownCountsDownWithOneDecimalThenWaitsForAnOpponentInRange) {
    // 1000 health keeps the opponent alive through both shots. Killing the last one would win the
    // room and take the buttons away.
    FakeEnemy* e = Opponent(kStart + Vector3(0.f, 0.f, 6.f), 1000);
    Take(Ability::Special::Shoot);
    Frame();
    Frame();
    ASSERT_EQ(hud.shoot->timer_time, kShootCoolDown) << "read from the level's abilities at start-up";
    Text& text = *hud.shoot->textTimer;
    Image& fill = *hud.shoot->timerImage;
    EXPECT_FALSE(text.gameObject().activeSelf()) << "no seconds while ready";
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.f);
    ASSERT_TRUE(ShootButton().Press());
    EXPECT_TRUE(text.gameObject().activeSelf());
    EXPECT_EQ(text.text, "5.0");

    // regex_match tests the whole text, so \"5\", \"4.95\" and \"4.9s\" would all fail.
    const std::regex oneDecimal(R"(\d+\.\d)");
    std::set<std::string> shown;
    std::string last = text.text;
    const double pressed = Time::time();
    // Steps frame by frame until the timer runs out; the elapsed-time check inside ends the test
    // if it never does.
    while (hud.shoot->timer > 0.f) {
        Frame();
        const double elapsed = Time::time() - pressed;
        ASSERT_LT(elapsed, kShootCoolDown + 0.1);
        // The frame that ends the cool-down is left out, since the checks below describe a running
        // count.
        if (hud.shoot->timer <= 0.f) break;
        ASSERT_TRUE(std::regex_match(text.text, oneDecimal)) << text.text;
        EXPECT_LE(std::stof(text.text), std::stof(last)) << "counts down";
        // Rounding to one decimal can be off by 0.05; the remaining 0.01 is slack.
        EXPECT_NEAR(std::stof(text.text), kShootCoolDown - elapsed, 0.06);
        // The fill is the share of time left: with 2.5 of 5 seconds to go it is 0.5.
        EXPECT_NEAR(fill.fillAmount(), hud.shoot->timer / kShootCoolDown, 1e-4f);
        EXPECT_FALSE(ShootButton().IsInteractable());
        last = text.text;
        shown.insert(text.text);
    }
    // A tenth lasts about six frames, so none should be skipped. From 4.9 down to 0.1 there are 49
    // texts, and the bound leaves one to spare at the ends.
    EXPECT_GE(shown.size(), 48u) << "every tenth of a second shows";
    // The timer has just reached zero, but the button is released only by the next frame, so this
    // tap is still refused and not recorded.
    EXPECT_FALSE(ShootButton().Press()) << "a tap during the cool-down does nothing";
    EXPECT_EQ(catalogue->Count("ButtonAbilityUse(Shoot)"), 1);

    Frame();
    EXPECT_FALSE(text.gameObject().activeSelf()) << "hidden once run out";
    EXPECT_TRUE(ShootButton().IsInteractable());
    EXPECT_TRUE(hud.shoot->isDistance);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.f);

    // The cool-down is over here, so distance alone decides: out of range the fill goes to full,
    // not to a share of time.
    e->transform().SetPosition(kStart + Vector3(0.f, 0.f, 20.f));
    Frame();
    EXPECT_FALSE(ShootButton().IsInteractable()) << "waits for an opponent in range";
    EXPECT_FALSE(hud.shoot->isDistance);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1.f);
    e->transform().SetPosition(kStart + Vector3(0.f, 0.f, 7.f));
    Frame();
    EXPECT_TRUE(ShootButton().IsInteractable());
    EXPECT_TRUE(ShootButton().Press());
    EXPECT_EQ(catalogue->Count("ButtonAbilityUse(Shoot)"), 2);
}

struct RangeCase {
    float distance;  // < 0: no opponent at all
    // Whether both buttons should be usable. The case at exactly 8 expects false, which makes the
    // limit a strict \"less than\".
    bool works;
};

class AbilityRangeTest : public InLevelAbilityScene, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(AbilityRangeTest, ButtonsWorkOnlyWithAnOpponentCloserThanEight) {
    const RangeCase c = GetParam();
    // Stays null in the case without an opponent, so the last check of the test has to guard
    // against it.
    FakeEnemy* e = c.distance >= 0.f ? Opponent(kStart + Vector3(c.distance, 0.f, 0.f)) : nullptr;
    Take(Ability::Special::Shoot);
    Take(Ability::Special::Throw);
    Frame();
    Frame();
    // The two buttons have different types, and a braced list needs a single one, so both are cast
    // to their shared base.
    for (AbilityCoolDown* b :
         {static_cast<AbilityCoolDown*>(hud.shoot), static_cast<AbilityCoolDown*>(hud.dash)}) {
        SCOPED_TRACE(b->name());
        EXPECT_EQ(b->button->IsInteractable(), c.works);
        EXPECT_EQ(b->isDistance, c.works);
        EXPECT_FLOAT_EQ(b->timerImage->fillAmount(), c.works ? 0.f : 1.f) << "dark while out of use";
    }
    EXPECT_EQ(ShootButton().Press(), c.works);
    EXPECT_EQ(catalogue->Count("ButtonAbilityUse(Shoot)"), c.works ? 1 : 0);
    Frame();
    Frame();
    // A ball that was shot is either still flying or has already hit; a refused tap must leave
    // neither sign.
    EXPECT_EQ(BallObject().activeSelf() || (e && !e->blows.empty()), c.works);
}

INSTANTIATE_TEST_SUITE_P(Distances, AbilityRangeTest,
                         ::testing::Values(RangeCase{7.5f, true}, RangeCase{8.f, false},
                                           RangeCase{12.f, false}, RangeCase{-1.f, false}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                             // The negative distance gets a name of its own. The others are given
                             // in tenths because a name may not contain a dot: 7.5 becomes
                             // At75Tenths.
                             if (info.param.distance < 0.f) return std::string("NoOpponent");
                             return "At" + std::to_string(static_cast<int>(info.param.distance * 10.f)) +
                                    "Tenths";
                         });

TEST_F(InLevelAbilityTest, AfterTheRoomIsWonNeitherButtonIsVisible) {
    // One health and no other opponent, so the single blow below wins the room at once.
    FakeEnemy* last = Opponent(kStart + Vector3(0.f, 0.f, 5.f), 1);
    Take(Ability::Special::Shoot);
    Take(Ability::Special::Throw);
    Frame();
    ASSERT_TRUE(ShootButton().gameObject().activeSelf());
    ASSERT_TRUE(ThrowButton().gameObject().activeSelf());
    last->Damege(1, true, "Player");
    ASSERT_TRUE(room->isWinOver);
    // The win is flagged immediately, but the buttons are given time to go away.
    Run(1.5);
    EXPECT_FALSE(ShootButton().gameObject().activeSelf());
    EXPECT_FALSE(ThrowButton().gameObject().activeSelf());
    Take(Ability::Special::Shoot);
    EXPECT_FALSE(ShootButton().gameObject().activeSelf()) << "an icon landing after the win changes nothing";
}

TEST_F(InLevelAbilityTest, ButtonsRestWhileTheMonsterIsDeadAndWorkAgainAfterARevive) {
    Opponent(kStart + Vector3(0.f, 0.f, 5.f));
    Take(Ability::Special::Shoot);
    Take(Ability::Special::Throw);
    Frame();
    Frame();
    ASSERT_TRUE(ShootButton().IsInteractable());
    // Far more than the 3 health the scene starts with, so one hit ends the game.
    player->Hit(100, "Boss");
    ASSERT_TRUE(room->isGameOver);
    Frame();
    EXPECT_FALSE(ShootButton().IsInteractable());
    EXPECT_FALSE(ThrowButton().IsInteractable());
    EXPECT_FALSE(ThrowButton().Press());
    EXPECT_FALSE(player->isThrow);
    room->Revive();
    // Neither button was used, so no cool-down is pending and one frame after the revive is
    // enough.
    Frame();
    EXPECT_TRUE(ShootButton().IsInteractable());
    EXPECT_TRUE(ThrowButton().IsInteractable());
}

// ------------------------------------------------------------------------- Throw

TEST_F(InLevelAbilityTest, ThrowDashesAtThirtyUnitsASecondAndStopsWithinOneOfTheTarget) {
    FakeEnemy* target = Opponent(kStart + Vector3(7.f, 0.f, 0.f));
    Take(Ability::Special::Throw);
    Frame();
    Frame();
    ASSERT_EQ(hud.dash->timer_time, kThrowCoolDown);
    ASSERT_TRUE(ThrowButton().Press());
    EXPECT_EQ(catalogue->Count("ButtonAbilityUse(Throw)"), 1);
    EXPECT_TRUE(player->isThrow);
    EXPECT_TRUE(trail->activeSelf());
    EXPECT_EQ(hud.dash->textTimer->text, "4.0");
    int frames = 0;
    Vector3 before = Pos();
    // The frame limit keeps a dash that never ends from hanging the test.
    while (player->isThrow && frames < 60) {
        Frame();
        ++frames;
        // Measured on the ground plane only, so small changes in height do not count as dash
        // speed.
        const float step = VecMath::Distance(Vector2(Pos().x, Pos().z), Vector2(before.x, before.z));
        // The step that ends the dash may be shorter than the others, so it is not held to half a
        // unit.
        if (player->isThrow) {
            EXPECT_NEAR(step, 30.f / 60.f, 0.05f) << "frame " << frames;
        }
        before = Pos();
    }
    ASSERT_FALSE(player->isThrow);
    EXPECT_NEAR(frames, 12, 1) << "6 units to go at half a unit a frame";
    EXPECT_LT(VecMath::Distance(Pos(), target->transform().position()), 1.f);
    ASSERT_GE(TimeUntil([&] { return !target->blows.empty(); }, 1.0), 0.0) << "the melee contact on arrival";
    // This flag tells the body contact from a ball's blow, which carries false.
    EXPECT_TRUE(target->blows[0].isPlayer);
    EXPECT_EQ(target->blows[0].value, player->DamageHit());
    EXPECT_FALSE(trail->activeSelf());
}

TEST_F(InLevelAbilityTest, DashingMonsterCrossesAHole) {
    Opponent(kStart + Vector3(0.f, 0.f, 7.f));
    {
        BuildScope scope;
        GameObject* hole = GameObject::Create("Hole");
        hole->tag = "Hole";
        // Puts the top of the hole level with the floor at -1 and its length from 2.5 to 4.5
        // ahead, right across the dash.
        hole->transform().SetPosition(kStart + Vector3(0.f, -0.4f, 3.5f));
        auto* area = hole->AddComponent<BoxCollider>();
        area->size = {6.f, 0.8f, 2.f};
        area->isTrigger = true;
    }
    Take(Ability::Special::Throw);
    Frame();
    Frame();
    ASSERT_TRUE(ThrowButton().Press());
    Run(1.0);
    EXPECT_FALSE(room->isGameOver) << "a dashing monster crosses holes";
    EXPECT_FALSE(capsule->isTrigger);
    // Past the far edge at 4.5; a full dash ends about 6 ahead, one short of the opponent.
    EXPECT_GT(Pos().z, kStart.z + 5.f);
}

struct BlastCase {
    const char* label;
    bool dashing;
    // Health the blast should take: none during the dash, one after it.
    int32_t lost;
};

class DashBlastTest : public InLevelAbilityScene, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(DashBlastTest, TntBlastSparesADashingMonster) {
    const BlastCase c = GetParam();
    Opponent(kStart + Vector3(0.f, 0.f, 7.5f));
    BarrelNukeTNT* tnt = nullptr;
    {
        BuildScope scope;
        // Beside the path, not on it, so the monster passes the barrel without running into it.
        tnt = Instantiate(LevelPrefabs::TNTBarrel(5.f), kStart + Vector3(3.f, 0.f, 3.f))
                  ->GetComponent<BarrelNukeTNT>();
    }
    Take(Ability::Special::Throw);
    Frame();
    Frame();
    const int32_t hp = player->Hp();
    ASSERT_TRUE(ThrowButton().Press());
    // Two frames bring the monster about one unit ahead, well short of the 6.5 it has to cover, so
    // it is still dashing.
    Frame();
    Frame();
    if (!c.dashing) {
        ASSERT_GE(TimeUntil([&] { return !player->isThrow; }, 1.0), 0.0);
        Frame();
    }
    ASSERT_EQ(player->isThrow, c.dashing);
    // Without this, unchanged health could simply mean that the monster was out of reach. The
    // distance is about 3.6 during the dash and 4.6 after it.
    ASSERT_LT(VecMath::Distance(Pos(), tnt->transform().position()), tnt->radiusDamage);
    tnt->Damege(1000, false, "Player");
    EXPECT_TRUE(tnt->isDestroy);
    // Read without a frame in between, so the blast has to deal its damage within the call that
    // destroys the barrel.
    EXPECT_EQ(player->Hp(), hp - c.lost);
}

INSTANTIATE_TEST_SUITE_P(Blasts, DashBlastTest,
                         ::testing::Values(BlastCase{"dashing", true, 0}, BlastCase{"arrived", false, 1}),
                         [](const ::testing::TestParamInfo<BlastCase>& info) {
                             return std::string(info.param.dashing ? "WhileDashing" : "AfterArriving");
                         });

}  // namespace
}  // namespace abilities_test
