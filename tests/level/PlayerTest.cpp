// The player monster in a small physical level: strength from upgrades and the level's
// ability, joystick movement waking the room, contact hits, hits taken, water and holes,
// pickups, the dash and the revive at a saved floor position.
#include <gtest/gtest.h>

#include "LevelScene.h"
#include "level/GameSounds.h"
#include "level/Player.h"
#include "level/PlayerJoystick.h"
#include "level/Vibrations.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Physics.h"
#include "platform/sdk/Haptics.h"
#include "platform/ui/FloatingJoystick.h"

namespace level_test {
namespace {

// Drives the player monster through a small physics scene and checks its state, the room's state
// and the recorded events. The fixture wires one player with its body, capsule, joystick and
// animator above a tagged floor, and the tests steer it by deflecting the stick, by calling
// collision, hit and ability methods directly, or by placing triggers. Time moves only through
// Frame and Run, so the delays and speeds checked here are measured in simulated seconds.
// Opponents that the room must count have to be placed before the first frame, because the room
// scans the scene when it starts. That frame also moves the player to z = 10, which the distances
// in most tests assume.
class PlayerTest : public LevelFixture {
protected:
    // The base SetUp has to run first because it creates the game controller that the next line
    // writes to. The starting health is set before the first frame, so the player's start already
    // sees 3.
    void SetUp() override {
        LevelFixture::SetUp();
        game->startHPMonster = 3;
        MakeRoom();
        BuildScope scope;
        auto* floor = GameObject::Create("Floor");
        floor->tag = "Floor";
        floor->transform().SetPosition({0.f, -2.5f, 0.f});
        // The box is 1 high and centred at y = -2.5, so its top lies at -2, one unit below the
        // height of -1 that the walking tests expect. It reaches 30 units from the origin along x
        // and z, which leaves room for every walk made here.
        floor->AddComponent<BoxCollider>()->size = {60.f, 1.f, 60.f};
        stick = GameObject::Create("Joystick")->AddComponent<FloatingJoystick>();
        // Clears pulses left by earlier tests, since the tests below compare exact counts.
        Haptics::Reset();
        GameObject::Create("Vibrations")->AddComponent<Vibrations>();

        auto* go = GameObject::Create("Player");
        go->tag = "Player";
        body = go->AddComponent<Rigidbody>();
        body->constraints = RigidbodyConstraints::FreezeRotation;
        capsule = go->AddComponent<CapsuleCollider>();
        player = go->AddComponent<Player>();
        joystick = go->AddComponent<PlayerJoystick>();
        auto* model = GameObject::Create("Model", &go->transform());
        animator = model->AddComponent<Animator>();
        player->animator = animator;
        joystick->animator = animator;
        joystick->transformUnit = model;
        joystick->variableJoystick = stick;
        joystick->rb = body;
        joystick->speed = 5.f;
        trail = GameObject::Create("Trail", &go->transform());
        trail->SetActive(false);
        player->trail = trail;
    }

    // The tag doubles as the object's name, and it is the tag that the player reacts to. Being a
    // trigger, the box reports overlap without blocking the walk.
    GameObject* MakeTrigger(const char* tag, const Vector3& at, const Vector3& size) {
        BuildScope scope;
        auto* go = GameObject::Create(tag);
        go->tag = tag;
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        return go;
    }
    // Returns a reference into the game's own list, so a test that writes levels through it
    // changes the upgrades the player reads. It does no range check: selectUnit must be a valid
    // index.
    PlayerUnit& Unit() { return game->playerUnits[static_cast<size_t>(game->selectUnit)]; }
    Vector3 Pos() const { return player->transform().position(); }

    FloatingJoystick* stick = nullptr;
    Rigidbody* body = nullptr;
    CapsuleCollider* capsule = nullptr;
    Player* player = nullptr;
    PlayerJoystick* joystick = nullptr;
    Animator* animator = nullptr;
    GameObject* trail = nullptr;
};

// The expected numbers follow from simple sums and products. In the first row health is 1 + 2 + 1
// + 0 = 4 and damage is 1 + 3 + 0 = 4. Speed gains one percent per level and is then scaled by the
// ability: 5 * 1.10 * 1.5 = 8.25. In the last row 50 levels give 6 * 1.5 = 9.
TEST_F(PlayerTest, StrengthFromUpgradesAndTheLevelsAbility) {
    struct Case {
        int32_t startHp, healthLevel, upHealth, upHp, maxHp;
        int32_t damageLevel, upDamage, damage;
        float speed;
        int32_t speedLevel;
        float upSpeed, effectiveSpeed;
    };
    const Case cases[] = {
        {1, 2, 1, 0, 4, 3, 0, 4, 5.f, 10, 0.5f, 8.25f},
        {3, 0, 0, 2, 5, 0, 0, 1, 4.f, 0, 0.f, 4.f},
        {1, 0, 2, 0, 3, 1, 2, 4, 6.f, 50, 0.f, 9.f},
    };
    // One player serves all the rows, so each row sets every input again and no value carries over
    // from the row before.
    for (const Case& c : cases) {
        game->startHPMonster = c.startHp;
        Unit().health_level = c.healthLevel;
        Unit().damage_level = c.damageLevel;
        Unit().speed_level = c.speedLevel;
        abilityManager->activAbility.upHealth = c.upHealth;
        abilityManager->activAbility.upDamage = c.upDamage;
        abilityManager->activAbility.upSpeed = c.upSpeed;
        player->upHp = c.upHp;
        // Has to follow the assignments above, as it recomputes health and damage from them; no
        // frame runs here that would do it instead.
        player->UpdateAbility();
        EXPECT_EQ(player->Hp(), c.maxHp);
        EXPECT_EQ(player->DamageHit(), c.damage);
        joystick->speed = c.speed;
        EXPECT_NEAR(joystick->CalculateSpeed(), c.effectiveSpeed, 1e-5f);
    }
}

// The player object is created at the origin, so z = 10 after one frame shows that its start moved
// it there.
TEST_F(PlayerTest, StartsAtFullHealthAtTheLevelStartAndJoinsTheKillTable) {
    Frame();
    EXPECT_EQ(player->Hp(), player->MaxHealth());
    EXPECT_EQ(Pos().x, 0.f);
    EXPECT_EQ(Pos().z, 10.f);
    ASSERT_EQ(room->infoKillers.size(), 1u);
    EXPECT_EQ(room->infoKillers[0].name, "Player");
    EXPECT_EQ(game->player.get(), player);
}

TEST_F(PlayerTest, FirstJoystickMoveWakesTheRoom) {
    // Placed before the first Run so that the room's scan finds it, and well away from the walk
    // along z so that no contact can disturb the positions.
    FakeEnemy* e = MakeEnemy({20, -1, 0});
    Run(1.0);
    EXPECT_EQ(e->activations, 0) << "no deflection, no activation";
    EXPECT_FALSE(room->isActive);
    EXPECT_NEAR(Pos().z, 10.f, 1e-3f);
    EXPECT_FALSE(animator->GetBool("Move"));

    stick->SetDeflection({0.f, 1.f});
    Run(1.0);
    EXPECT_EQ(e->activations, 1);
    EXPECT_TRUE(room->isActive);
    EXPECT_TRUE(animator->GetBool("Move"));
    EXPECT_NEAR(Pos().z, 15.f, 0.2f) << "5 units per second";
    EXPECT_NEAR(Pos().y, -1.f, 1e-3f) << "held at the floor height";
    // The direction is read from the model, the child object assigned as transformUnit, and not
    // from the player's own transform.
    const Vector3 facing = joystick->transformUnit->transform().forward();
    EXPECT_NEAR(facing.z, 1.f, 1e-3f);

    stick->SetDeflection({-0.5f, 0.f});
    const float x0 = Pos().x;
    Run(1.0);
    EXPECT_NEAR(Pos().x - x0, -2.5f, 0.2f) << "half deflection, half speed";
    EXPECT_EQ(e->activations, 1) << "woken once";
}

// The touches are handed in directly, and the opponents have no colliders, so physics adds no
// contacts of its own. Counted from the first touch, b is touched at 0.15 s and 0.35 s, both
// inside the half second, and again at 0.75 s, when the block has ended.
TEST_F(PlayerTest, ContactHitsTheFirstOpponentOnlyOncePerHalfSecond) {
    Frame();
    FakeEnemy* a = MakeEnemy({1, -1, 10}, 10);
    FakeEnemy* b = MakeEnemy({-1, -1, 10}, 10);
    b->gameObject().tag = "pvp";
    Collision touchA;
    touchA.gameObject = &a->gameObject();
    Collision touchB;
    touchB.gameObject = &b->gameObject();

    player->OnCollisionEnter(touchA);
    Run(0.05);
    EXPECT_TRUE(a->blows.empty()) << "the blow lands 0.1 s after the touch";
    Run(0.1);
    ASSERT_EQ(a->blows.size(), 1u);
    EXPECT_EQ(a->blows[0].value, player->DamageHit());
    EXPECT_TRUE(a->blows[0].isPlayer);
    EXPECT_EQ(a->blows[0].nameKiller, "Player");
    EXPECT_EQ(animator->TriggerCount("Hit"), 1);

    player->OnCollisionEnter(touchB);  // 0.15 s after the first touch
    Run(0.2);
    player->OnCollisionEnter(touchB);  // 0.35 s
    // Waits well past the 0.1 s blow delay, so a blow started by either touch of b would have
    // landed before the check.
    Run(0.4);
    EXPECT_TRUE(b->blows.empty()) << "touching a second opponent within 0.5 s hurts only the first";

    player->OnCollisionEnter(touchB);
    Run(0.2);
    ASSERT_EQ(b->blows.size(), 1u) << "after the release the next touch hits";
}

// Covers both halves of the condition: the first object is an opponent with the wrong tag, the
// second has the right tag but no opponent component. Neither may set stopHit, or a useless touch
// would block the next real hit.
TEST_F(PlayerTest, OnlyOpponentsTaggedEnemyOrPvpAreHit) {
    Frame();
    FakeEnemy* untagged = MakeEnemy({1, -1, 10});
    untagged->gameObject().tag = "Wall";
    auto* plain = GameObject::Create("Rock");
    plain->tag = "Enemy";
    Collision c1;
    c1.gameObject = &untagged->gameObject();
    Collision c2;
    c2.gameObject = plain;
    player->OnCollisionEnter(c1);
    player->OnCollisionEnter(c2);
    EXPECT_FALSE(player->stopHit);
    Run(0.3);
    EXPECT_TRUE(untagged->blows.empty());
}

// Unlike the tests that call OnCollisionEnter themselves, this one lets physics report the
// contact, which is why the opponent is given a collider. It stands 2.5 units ahead, at most half
// a second's walk at 5 units per second.
TEST_F(PlayerTest, WalkingIntoAnOpponentHitsIt) {
    FakeEnemy* e = MakeEnemy({0, -1, 12.5f}, 10);
    e->gameObject().AddComponent<BoxCollider>();
    stick->SetDeflection({0.f, 1.f});
    Run(1.0);
    ASSERT_FALSE(e->blows.empty());
    EXPECT_TRUE(e->blows[0].isPlayer);
    EXPECT_EQ(e->blows[0].value, player->DamageHit());
}

struct FallCase {
    const char* tag;
    bool dashing;
    const char* cause;  // null: play goes on
};

// Adds the parameter to the same scene, so each case gets a freshly built player, room and floor.
class PlayerFallTest : public PlayerTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(PlayerFallTest, WaterAndHolesEndPlayUnlessDashingOverAHole) {
    const FallCase& c = GetParam();
    MakeEnemy({30, -1, 40});  // keeps the room from ending
    // Covers z from 14 to 16 and x from -3 to 3, across the path. Walking from z = 10 reaches it
    // in about 0.8 s, within the 2 s run below.
    MakeTrigger(c.tag, {0.f, -1.5f, 15.f}, {6.f, 1.f, 2.f});
    Frame();
    if (c.dashing) {
        auto* target = GameObject::Create("Target");
        target->transform().SetPosition({0.f, -1.f, 22.f});
        // The dash is set up by hand because ActivateAbility_Throw would choose the nearest
        // opponent, here the monster at {30, -1, 40}, and lead away from the trigger. The 12 units
        // to this target take about 0.4 s at 30 units per second.
        player->targetThrow = target;
        player->isThrow = true;
        trail->SetActive(true);
    } else {
        stick->SetDeflection({0.f, 1.f});
    }
    Run(2.0);
    // The return at the end of this branch also keeps a null cause from reaching the string
    // concatenation below.
    if (!c.cause) {
        EXPECT_FALSE(room->isGameOver);
        EXPECT_FALSE(capsule->isTrigger);
        EXPECT_NEAR(Pos().z, 21.f, 0.6f) << "dashed to within a unit of the target";
        EXPECT_FALSE(player->isThrow);
        EXPECT_FALSE(trail->activeSelf());
        return;
    }
    EXPECT_TRUE(room->isGameOver);
    EXPECT_EQ(catalogue->Count(std::string("OnLevelFailed(") + c.cause + ")"), 1);
    EXPECT_TRUE(room->gameOverUI->activeSelf());
    if (std::string(c.tag) == "Hole") {
        EXPECT_TRUE(capsule->isTrigger) << "falls through the floor";
        Run(1.5);
        EXPECT_TRUE(player->isDown);
        EXPECT_TRUE(animator->GetBool("Die"));
        EXPECT_EQ(Haptics::Count(HapticKind::Success), 4) << "the fall is felt as a burst of pulses";
        // The player walked at y = -1, so it comes to rest 6 units lower, while x and z stay at
        // diePosition.
        EXPECT_NEAR(Pos().y, -7.f, 0.05f) << "hangs below where it fell";
        EXPECT_NEAR(Pos().x, player->diePosition.x, 1e-4f);
        EXPECT_NEAR(Pos().z, player->diePosition.z, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerFallTest,
                         ::testing::Values(FallCase{"Water", false, "Water"}, FallCase{"Hole", false, "Hole"},
                                           FallCase{"Hole", true, nullptr}, FallCase{"Water", true, "Water"}),
                         [](const ::testing::TestParamInfo<FallCase>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores; dashing plus tag gives, for example, DashingIntoHole.
                             return std::string(info.param.dashing ? "Dashing" : "Walking") + "Into" +
                                    info.param.tag;
                         });

// The hole begins at z = 16, about 1.2 s into the walk, so 3 s leave time for the whole fall. The
// latest saved position can lie too near the hole to stand on, hence the check that the revive
// uses entry 0.
TEST_F(PlayerTest, ReviveReturnsToTheOlderSavedFloorPosition) {
    MakeEnemy({30, -1, 40});
    MakeTrigger("Hole", {0.f, -1.5f, 17.f}, {6.f, 1.f, 2.f});
    stick->SetDeflection({0.f, 1.f});
    Run(3.0);
    ASSERT_TRUE(room->isGameOver);
    ASSERT_TRUE(player->isDown);
    // Without this the revived player would walk straight on into the hole during the last Run.
    stick->ClearDeflection();
    ASSERT_EQ(player->savePosition.size(), 2u);
    const Vector3 older = player->savePosition[0];
    const Vector3 latest = player->savePosition[1];
    EXPECT_LT(older.z, latest.z) << "oldest first";
    EXPECT_LT(older.z, 16.f) << "the older one lies before the hole";
    // A value below zero shows that the revive sets health to the maximum and does not merely add
    // to what is left.
    player->hp = -2;

    room->Revive();
    EXPECT_EQ(Pos(), older);
    EXPECT_EQ(player->Hp(), player->MaxHealth());
    EXPECT_FALSE(capsule->isTrigger) << "solid again";
    EXPECT_FALSE(player->isDown);
    EXPECT_FALSE(animator->GetBool("Die"));
    Run(1.0);
    EXPECT_NEAR(Pos().y, -1.f, 0.05f) << "stands on the floor";
    EXPECT_FALSE(player->isDown);
}

// One second of walking passes about five sampling moments, yet two positions remain, so older
// ones are dropped. At 5 units per second, 0.2 s apart means 1 unit apart.
TEST_F(PlayerTest, FloorPositionsEveryFifthOfASecondTwoAtMostOnlyOnTheFloor) {
    stick->SetDeflection({0.f, 1.f});
    Run(1.0);
    ASSERT_EQ(player->savePosition.size(), 2u);
    EXPECT_NEAR(player->savePosition[1].z - player->savePosition[0].z, 1.f, 0.15f)
        << "0.2 s apart at 5 units per second";

    // Off the floor: the contact ends and nothing renews it.
    GameObject* floor = GameObject::Find("Floor");
    Collision leave;
    leave.gameObject = floor;
    player->OnCollisionExit(leave);
    EXPECT_FALSE(player->isSavePosition);
    // The capsule still rests on the box, so the contact goes on after the hand-made exit.
    // Changing the tag stops that contact from counting as floor and switching the recording on
    // again.
    floor->tag = "Ground";
    const std::vector<Vector3> kept = player->savePosition;
    // The stick is still deflected, so the player keeps moving and any new record would differ
    // from the kept copy.
    Run(1.0);
    EXPECT_EQ(player->savePosition, kept) << "nothing recorded off the floor";
    floor->tag = "Floor";
    Run(0.5);
    EXPECT_TRUE(player->isSavePosition) << "touching the floor again records again";
    EXPECT_NE(player->savePosition, kept);
}

// Health goes 3, 2, 1, 0, -1 over the four hits. The overload with a position knocks the player
// away from that point: the attacker at x = -5 pushes it towards positive x. The other overload
// carries only the cause.
TEST_F(PlayerTest, HitsTakenLowerHealthKnockBackAndEndPlayWithTheirCause) {
    Frame();
    ASSERT_EQ(player->Hp(), 3);
    LogCapture log;
    player->Hit(1, Vector3(-5.f, -1.f, 10.f), "Boss");
    EXPECT_EQ(player->Hp(), 2);
    EXPECT_TRUE(log.Contains("Hit Boss Damage1"));
    EXPECT_EQ(Haptics::Count(HapticKind::HeavyImpact), 1) << "every hit is felt";
    Frame();
    EXPECT_GT(body->velocity().x, 5.f) << "pushed away from the attacker";
    EXPECT_NEAR(body->velocity().y, 0.f, 0.5f);

    player->Hit(1, "TNT");
    EXPECT_EQ(player->Hp(), 1);
    EXPECT_FALSE(room->isGameOver);
    player->Hit(1, Vector3(-5.f, -1.f, 10.f), "Boss");
    EXPECT_EQ(player->Hp(), 0);
    EXPECT_TRUE(animator->GetBool("Die"));
    EXPECT_TRUE(room->isGameOver);
    Run(1.1);
    EXPECT_EQ(catalogue->Count("OnLevelFailed(Boss)"), 1);
    player->Hit(1, "Defender");
    EXPECT_EQ(player->Hp(), -1) << "hits after death lower health further";
    // Waits as long as the Boss report was given, so a second report would have had time to
    // appear.
    Run(1.1);
    EXPECT_EQ(catalogue->Count("OnLevelFailed(Defender)"), 0) << "the room ignores a repeated loss";
}

// Killing the only opponent wins the room: at 0 health it reports its death to the room
// controller. The frame before that is needed so the room has counted it. The blow of 10 is far
// above full health, so a hit that got through could not be missed.
TEST_F(PlayerTest, HitsAfterAWinAreIgnored) {
    FakeEnemy* last = MakeEnemy({20, -1, 0}, 1);
    Frame();
    last->Damege(1, true, "Player");
    ASSERT_TRUE(room->isWinOver);
    player->Hit(10, "TNT");
    EXPECT_EQ(player->Hp(), player->MaxHealth());
}

// Full health is 1 + 2 + 1 = 4, and the levels are set before the first frame because the player
// takes its health at the start. The pickups lie at z = 0, away from the player at z = 10, so only
// the direct calls touch them.
TEST_F(PlayerTest, HealthPickupsHealBelowFullAndStayAtFull) {
    game->startHPMonster = 1;
    Unit().health_level = 2;
    abilityManager->activAbility.upHealth = 1;
    Frame();
    ASSERT_EQ(player->Hp(), 4);
    player->hp = 3;
    GameObject* first = MakeTrigger("Health", {5, -1, 0}, Vector3(1.f));
    player->OnTriggerEnter(*first->GetComponent<BoxCollider>());
    EXPECT_EQ(player->Hp(), 4);
    GameObject* second = MakeTrigger("Health", {6, -1, 0}, Vector3(1.f));
    player->OnTriggerEnter(*second->GetComponent<BoxCollider>());
    EXPECT_EQ(player->Hp(), 4);
    // The taken pickup is looked for only after a frame has passed, when its removal has taken
    // effect.
    Frame();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Health").size(), 1u) << "the first pickup was taken";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Health")[0], second);
}

// From the start at z = 10 the opponents are 6 and 9 units away. The dash ends within 1 unit of
// its target, so it covers about 5 units, some 0.17 s at 30 units per second.
TEST_F(PlayerTest, ThrowDashesAtTheNearestOpponentAndHidesTheTrailAfterwards) {
    FakeEnemy* nearer = MakeEnemy({6, -1, 10});
    MakeEnemy({-9, -1, 10});
    Frame();
    player->ActivateAbility_Throw();
    EXPECT_TRUE(player->isThrow);
    EXPECT_TRUE(trail->activeSelf());
    EXPECT_EQ(player->targetThrow.get(), &nearer->gameObject());
    EXPECT_NEAR(player->transform().forward().x, 1.f, 1e-3f) << "faces the target about the vertical axis";
    int frames = 0;
    // The limit of 120 frames turns a dash that never arrives into a failed check instead of an
    // endless loop.
    while (player->isThrow && frames < 120) {
        Frame();
        ++frames;
    }
    ASSERT_FALSE(player->isThrow);
    EXPECT_LT(frames, 20) << "30 units per second";
    EXPECT_LT(VecMath::Distance(Pos(), nearer->transform().position()), 1.f);
    EXPECT_TRUE(trail->activeSelf()) << "the trail stays for the arrival frame";
    Frame();
    EXPECT_FALSE(trail->activeSelf());
}

// Which opponent is nearest depends on the start having run: from z = 10 they are 4 and 10 units
// away, while from the origin the one at z = 0 would win. The target is chosen at once, but the
// ball appears only later.
TEST_F(PlayerTest, BallAimsAtTheNearestOpponentAFrameLater) {
    auto* ball = GameObject::Create("Ball", &player->transform());
    ball->SetActive(false);
    player->ball = ball;
    FakeEnemy* nearer = MakeEnemy({0, -1, 14});
    MakeEnemy({0, -1, 0});
    Frame();
    player->ActivateAbility_Ball();
    EXPECT_EQ(player->targetThrow.get(), &nearer->gameObject());
    EXPECT_FALSE(ball->activeSelf());
    Frame();
    Frame();
    EXPECT_TRUE(ball->activeSelf());
    EXPECT_FALSE(player->isThrow) << "the ball does not dash the monster";
}

TEST_F(PlayerTest, VoiceEveryTenSeconds) {
    AudioSystem& audio = engine->GetSystem<AudioSystem>();
    BuildSoundPlayers(audio.mixer(), content::SoundTraits(config));
    const std::string voice = "Voice_" + config.monsters[static_cast<size_t>(game->selectUnit)].sounds.name;
    // Looks for the clip by name among the sounds playing at this moment, so it has to be called
    // again after each Run.
    auto sounding = [&] {
        for (const auto& v : audio.playing())
            if (v.clip == voice) return true;
        return false;
    };
    Run(9.9);
    EXPECT_FALSE(sounding());
    Run(0.2);
    EXPECT_TRUE(sounding()) << "the selected monster speaks at ten seconds";
    // At 13.1 s the first clip has ended, so the sound found at 20.1 s must be a new one.
    Run(3.0);
    EXPECT_FALSE(sounding());
    Run(7.0);
    EXPECT_TRUE(sounding()) << "and again ten seconds later";
}

// The loss is declared directly, with no fall or hit, so the player is still healthy and on the
// floor; only the room's state can hold it in place.
TEST_F(PlayerTest, NoMovementWhilePlayIsOver) {
    Frame();
    room->GameOver("Water");
    stick->SetDeflection({1.f, 0.f});
    Run(0.5);
    EXPECT_NEAR(Pos().x, 0.f, 0.01f);
    EXPECT_FALSE(animator->GetBool("Move"));
}

}  // namespace
}  // namespace level_test
