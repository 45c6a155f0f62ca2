// The common enemy in a small level: health by monster level and fatness, roaming,
// knock-back and what a flying enemy hurts, the green-pool slow-down, and death as a
// thrown ragdoll with the kill credited to the room.
#include <algorithm>
#include <ostream>

#include "EnemyScene.h"
#include "enemies/Ghost.h"
#include "enemies/RagdollControll.h"

namespace enemies_test {
namespace {

// Shared base of the suites below. The helpers read the room's own lists, so they need MakeLevel
// to have run first: until then `room` is null.
class EnemyTest : public EnemyScene {
protected:
    // Looks the killer up by exact name. The -1 for an unlisted name cannot be mistaken for a
    // listed killer with no kills yet, so a misspelt or unregistered name fails the comparison.
    float KillsOf(const std::string& name) const {
        for (const auto& k : room->infoKillers)
            if (k.name == name) return k.countKills;
        return -1.f;
    }
    // Compares by identity, not by health or name, so two enemies of the same kind are told apart
    // and a deactivated one can still be looked up.
    bool Registered(Enemy* e) const {
        return std::any_of(room->enemies.begin(), room->enemies.end(),
                           [&](const Ref<IEnemy>& r) { return r.get() == e; });
    }
    // A melee blow of the monster, as its contact hit deals it.
    static void Melee(Enemy* e, int32_t damage = 1) { e->Damege(damage, true, DamageSource::Player); }
    // Waits until a knocked-back enemy walks again.
    double UntilWalking(Enemy* e, double limit = 8.0) {
        // An enemy that dies also ends the wait, so a result of zero or more does not prove that
        // it survived. Callers that care check its health or its active state as well. They read a
        // negative result as the limit running out.
        return TimeUntil([&] { return !e->gameObject().activeSelf() || !e->IsKnockedBack(); }, limit);
    }
};

// --------------------------------------------------------------- start-up values

struct LevelCase {
    int32_t monsterLevel;
    bool fat;
    float speed;
    // Health expected after the start-up, before any blow: 2 for a plain enemy, 4 for a fat one.
    int32_t health;
};
inline std::ostream& operator<<(std::ostream& os, const LevelCase& c) {
    return os << "level " << c.monsterLevel << (c.fat ? " fat" : "");
}

class EnemyStartTest : public EnemyTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EnemyStartTest, SpeedFollowsMonsterLevelAndFatDoublesHealth) {
    const LevelCase c = GetParam();
    // Has to be set before Begin, whose frame runs the start-up in which the enemy takes its speed
    // from the level.
    game->playerUnits[game->selectUnit].monsterLevel = c.monsterLevel;
    MakeLevel();
    MakeMonster({0.f, 0.f, 8.f});
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f}, c.fat);
    Begin();
    EXPECT_NEAR(e->navAgent->speed, c.speed, 1e-4f);
    EXPECT_EQ(e->GetHealth(), c.health);
    // Begin alone does not set the enemy roaming; that takes a call to Activate.
    EXPECT_FALSE(e->isActivate);
}

// The rows fit 0.2 of speed for every three full levels on top of 4: level 24 gives 4 + 8 * 0.2 =
// 5.6, and level 2 gives nothing yet. Level 40 would come to 13 steps, or 6.6, yet expects 5.6,
// which pins the upper limit. The fat rows show that fatness changes the health and not the speed.
INSTANTIATE_TEST_SUITE_P(Levels, EnemyStartTest,
                         ::testing::Values(LevelCase{0, false, 4.f, 2}, LevelCase{3, false, 4.2f, 2},
                                           LevelCase{24, false, 5.6f, 2}, LevelCase{40, true, 5.6f, 4},
                                           LevelCase{2, true, 4.f, 4}));

// ------------------------------------------------------------------ melee hits

struct HitsCase {
    bool fat;
    int32_t damage;
    // Counts the killing blow too, so it is the health divided by the damage, rounded up.
    int hitsToKill;
};
inline std::ostream& operator<<(std::ostream& os, const HitsCase& c) {
    return os << (c.fat ? "fat" : "plain") << ", damage " << c.damage;
}

class EnemyMeleeTest : public EnemyTest, public ::testing::WithParamInterface<HitsCase> {};

TEST_P(EnemyMeleeTest, MeleeHitsKillAfterTheHealthRunsOut) {
    const HitsCase c = GetParam();
    MakeLevel();
    MakeMonster({0.f, 0.f, 6.f});
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f}, c.fat);
    Begin();
    ASSERT_TRUE(Registered(e));
    // Deals every blow but the last, and not one when a single hit kills. Waiting for the enemy to
    // walk again keeps one knock-back from running into the next.
    for (int hit = 1; hit < c.hitsToKill; ++hit) {
        // From alternate sides, so the thrown enemy stays on the floor.
        const float side = hit % 2 ? 3.f : -3.f;
        monster->transform().SetPosition(e->transform().position() + Vector3(0.f, 0.f, side));
        Melee(e, c.damage);
        ASSERT_TRUE(e->gameObject().activeSelf()) << "died at hit " << hit;
        ASSERT_GE(UntilWalking(e), 0.0) << "still flying after hit " << hit;
    }
    Melee(e, c.damage);
    EXPECT_FALSE(e->gameObject().activeSelf());
    // Not an exact zero, because the last blow may exceed what is left: 5 damage against a fat
    // enemy's 4.
    EXPECT_LE(e->GetHealth(), 0);
    EXPECT_FALSE(Registered(e));
    // A kill by the monster adds PlayerKillWeight to its count, not 1 as for other killers.
    EXPECT_NEAR(KillsOf("Player"), RoomControll::PlayerKillWeight, 1e-6f);
}

// Plain enemies have 2 health and fat ones 4, so the hits are 2 / 1 = 2, 4 / 1 = 4, 2 / 2 = 1 and
// 4 / 2 = 2. The last row overshoots: 5 against 4 still takes one hit.
INSTANTIATE_TEST_SUITE_P(Health, EnemyMeleeTest,
                         ::testing::Values(HitsCase{false, 1, 2}, HitsCase{true, 1, 4}, HitsCase{false, 2, 1},
                                           HitsCase{true, 2, 2}, HitsCase{true, 5, 1}));

TEST_F(EnemyTest, MonsterRunningIntoTwoEnemiesWithinHalfASecondHurtsOnlyTheFirst) {
    MakeLevel();
    MakeMonster({0.f, 0.f, 0.f});
    Enemy* first = MakeEnemy({0.f, 0.f, 0.95f}, true);
    Enemy* second = MakeEnemy({0.f, 0.f, -0.95f}, true);
    Begin();
    // Both touch the monster at once; its hit lands 0.1 s later on the first it touched.
    Run(0.3);
    // Summed over both, because which enemy is touched first is left open. Either 3 and 4 or 4 and
    // 3 passes; 3 and 3 would mean that the second was hurt inside the half second.
    const int lost = (4 - first->GetHealth()) + (4 - second->GetHealth());
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(first->IsKnockedBack() || second->IsKnockedBack());
}

// ------------------------------------------------------------------- knock-back

TEST_F(EnemyTest, SurvivedMeleeHitThrowsTheEnemyAwayUntilItSlowsDown) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -3.f});
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f}, true);
    Begin();
    e->Activate();
    Frame();
    LogCapture log;
    const Vector3 before = e->transform().position();
    Melee(e);
    EXPECT_TRUE(e->IsKnockedBack());
    // While walking the body is kinematic and ignores forces; it must be switched over for the
    // kick to move it.
    EXPECT_FALSE(e->_rigidbody->isKinematic);
    // The kick comes a frame later; the still body must not end the knock-back meanwhile.
    Frame();
    Frame();
    EXPECT_TRUE(log.Contains("Push!"));
    EXPECT_TRUE(e->IsKnockedBack());
    ASSERT_GE(UntilWalking(e), 0.0);
    const Vector3 flown = e->transform().position() - before;
    EXPECT_GT(flown.z, 1.f) << "thrown away from the monster";
    // The monster stands straight behind on the z axis, so the throw should have hardly any
    // sideways part.
    EXPECT_NEAR(flown.x, 0.f, 0.5f);
    EXPECT_EQ(e->GetHealth(), 3);
    // The agent can only steer again from a place on the mesh, so landing off it would leave the
    // enemy stuck.
    EXPECT_TRUE(e->navAgent->isOnNavMesh());
}

TEST_F(EnemyTest, BlowsThatAreNotMeleeNeverKnockBack) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -3.f});
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f}, true);
    Begin();
    LogCapture log;
    // The source is still the player; only the melee flag differs, which shows that the flag and
    // not the name decides the knock-back.
    e->Damege(1, false, DamageSource::Player);
    Run(0.2);
    EXPECT_EQ(e->GetHealth(), 3);
    EXPECT_FALSE(e->IsKnockedBack());
    EXPECT_FALSE(log.Contains("Push!"));
    EXPECT_TRUE(e->_rigidbody->isKinematic);
}

TEST_F(EnemyTest, DamageIsIgnoredWhileTheMonsterHasNoHitPoints) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -3.f});
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f});
    Begin();
    monster->hp = 0;
    // Five would kill this 2-health enemy outright, so the unchanged health means that the whole
    // blow was dropped.
    Melee(e, 5);
    EXPECT_EQ(e->GetHealth(), 2);
    EXPECT_TRUE(e->gameObject().activeSelf());
    EXPECT_FALSE(e->IsKnockedBack());
    EXPECT_FALSE(e->blood->gameObject().activeSelf());
}

TEST_F(EnemyTest, KnockedBackEnemyHurtsOnAWallAndWalksAgainAtOnce) {
    MakeLevel();
    // The wall is 1 thick around z = 2.5, so its near face is at z = 2, in the path of an enemy
    // thrown towards +z from the origin.
    MakeWall({0.f, 0.f, 2.5f}, {10.f, 3.f, 1.f});
    MakeMonster({0.f, 0.f, -3.f});
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f}, true);
    Begin();
    Melee(e);
    // Health 4 - 1 (the hit) - 1 (the wall); the contact ends the knock-back.
    const double t = TimeUntil([&] { return e->GetHealth() == 2; }, 2.0);
    ASSERT_GE(t, 0.0) << "health " << e->GetHealth();
    EXPECT_FALSE(e->IsKnockedBack());
    // The enemy may still be near the wall; another second shows that one crash costs one point
    // and is not charged again.
    Run(1.0);
    EXPECT_EQ(e->GetHealth(), 2);
}

TEST_F(EnemyTest, KnockedBackEnemyHurtsTheEnemyItFliesInto) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -3.f});
    Enemy* flying = MakeEnemy({0.f, 0.f, 0.f}, true);
    Enemy* standing = MakeEnemy({0.f, 0.f, 2.5f}, true);
    Begin();
    Melee(flying);
    ASSERT_GE(TimeUntil([&] { return standing->GetHealth() < 4; }, 2.0), 0.0);
    // Leaves time for a repeated contact to do wrong. The standing enemy must end at 4 - 1 = 3,
    // and the flying one at 4 - 1 (the blow) - 1 (the crash) = 2.
    Run(0.5);
    EXPECT_EQ(standing->GetHealth(), 3);
    EXPECT_EQ(flying->GetHealth(), 2);
    EXPECT_FALSE(flying->IsKnockedBack());
}

TEST_F(EnemyTest, TwoFlyingEnemiesCollidingEachLoseOne) {
    MakeLevel();
    MakeMonster({-8.f, 0.f, 0.f});
    Enemy* a = MakeEnemy({-2.f, 0.f, 0.f}, true);
    Enemy* b = MakeEnemy({2.f, 0.f, 0.f}, true);
    Begin();
    // Both are thrown towards +x, away from the monster at x = -8, so left alone they would not
    // meet head-on. The two frames that follow let the kicks arrive first; otherwise they would
    // spoil the velocities set below.
    a->Damege(1, true, DamageSource::Player);
    b->Damege(1, true, DamageSource::Player);
    Frame();
    Frame();
    // Turned towards each other once both fly.
    a->_rigidbody->SetVelocity({6.f, 0.f, 0.f});
    b->_rigidbody->SetVelocity({-6.f, 0.f, 0.f});
    ASSERT_GE(TimeUntil([&] { return a->GetHealth() < 3 || b->GetHealth() < 3; }, 2.0), 0.0);
    Run(0.5);
    // 4 - 1 (the blow) - 1 (the collision) = 2. Each is both the flyer and the one flown into, yet
    // loses a single point for it.
    EXPECT_EQ(a->GetHealth(), 2);
    EXPECT_EQ(b->GetHealth(), 2);
}

// ---------------------------------------------------------------------- death

struct DeathCase {
    // The melee flag handed to Damege, not whether the killer is the player: one row has the
    // player kill without melee.
    bool isPlayer;
    const char* killer;
};
inline std::ostream& operator<<(std::ostream& os, const DeathCase& c) {
    return os << c.killer << (c.isPlayer ? " melee" : " other");
}

class EnemyDeathTest : public EnemyTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(EnemyDeathTest, DeadEnemyLeavesItsBodySkullAndGhostAndCountsAsAKill) {
    const DeathCase c = GetParam();
    MakeLevel();
    MakeMonster({-4.f, 0.f, 0.f});
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f});
    // Keeps the room from running out of enemies, and shows that only the dead one is taken off
    // its list.
    Enemy* other = MakeEnemy({8.f, 0.f, 8.f});
    Begin();
    // Registered as a bot registers its name (the monster registered itself at its start).
    if (std::string(c.killer) != DamageSource::Player) room->AddCountKills(std::string(c.killer));
    // Body, skull and hips are fetched while the enemy is still whole, since its death detaches
    // the model and the skull from it.
    GameObject* model = &e->animator->gameObject();
    GameObject* skull = e->skul.get();
    Rigidbody* hips = e->ragdollControll->TargetRigidbody();
    ASSERT_TRUE(hips->isKinematic) << "the ragdoll waits switched off";

    e->Damege(2, c.isPlayer, c.killer);
    EXPECT_FALSE(e->gameObject().activeSelf());
    EXPECT_FALSE(Registered(e));
    EXPECT_TRUE(Registered(other));
    // A child of the deactivated enemy would vanish with it, so the body and the skull must have
    // no parent to stay visible.
    EXPECT_EQ(model->transform().parent(), nullptr);
    EXPECT_FALSE(e->animator->enabled());
    EXPECT_TRUE(skull->activeSelf());
    EXPECT_EQ(skull->transform().parent(), nullptr);
    EXPECT_FALSE(hips->isKinematic);
    EXPECT_TRUE(e->ghost->isGhost);
    EXPECT_NEAR(KillsOf(c.killer), std::string(c.killer) == "Player" ? RoomControll::PlayerKillWeight : 1.f,
                1e-6f);

    // The throw is not there at once; a short run lets it reach the hips before their velocity is
    // read.
    Run(0.1);
    const Vector3 v = hips->velocity();
    if (c.isPlayer)
        EXPECT_GT(v.x, 5.f) << "thrown away from the monster";
    else
        EXPECT_LT(std::fabs(v.x), 1.f) << "only a melee blow throws the body";
    Run(1.2);
    EXPECT_EQ(hips->gameObject().layer, LayerMask::NameToLayer(Ghost::GhostLayerName));
    EXPECT_FLOAT_EQ(model->transform().position().y, Ghost::GhostHeight);
}

// The first two rows share a killer and differ in the melee flag, so the throw can only come from
// the flag. The third checks the kill weight of 1 for a killer other than the player.
INSTANTIATE_TEST_SUITE_P(Killers, EnemyDeathTest,
                         ::testing::Values(DeathCase{true, "Player"}, DeathCase{false, "Player"},
                                           DeathCase{false, "TNT"}));

// A dead body hurts the living it falls on only until it turns into a ghost; the ghost
// then lies on the floor and touches nothing else.
struct GhostDropCase {
    const char* label;
    bool ghost;
    // Health the living enemy is expected to lose to the falling body.
    int32_t lost;
};
inline std::ostream& operator<<(std::ostream& os, const GhostDropCase& c) {
    return os << c.label;
}

class GhostDropTest : public EnemyTest, public ::testing::WithParamInterface<GhostDropCase> {};

TEST_P(GhostDropTest, BodyDroppedOnALiveEnemyHurtsItOnlyBeforeItIsAGhost) {
    const GhostDropCase c = GetParam();
    MakeLevel();
    MakeMonster({-10.f, 0.f, -10.f});
    Enemy* dead = MakeEnemy({0.f, 0.f, 0.f});
    // Fat, so that it outlives the point a fresh body costs it, and 6 away, so that the death
    // itself does not touch it.
    Enemy* alive = MakeEnemy({6.f, 0.f, 0.f}, true);
    Begin();
    const int32_t health = alive->GetHealth();
    Rigidbody* hips = dead->ragdollControll->TargetRigidbody();
    dead->Damege(dead->GetHealth(), false, DamageSource::Player);
    if (c.ghost) {
        // Waits a little past the layer change. Without this wait the body is dropped straight
        // after the death, while it still hurts.
        Run(Ghost::LayerDelay + 0.2);
        ASSERT_EQ(hips->gameObject().layer, LayerMask::NameToLayer(Ghost::GhostLayerName));
    }
    // Thrown down through the living enemy from above its head.
    const Vector3 over = alive->transform().position() + Vector3(0.f, 3.2f, 0.f);
    hips->transform().SetPosition(over);
    // At 8 a second the 3.2 drop takes at most about 0.4 s, so the one-second run covers both the
    // contact and the landing.
    hips->SetVelocity({0.f, -8.f, 0.f});
    Run(1.0);
    EXPECT_EQ(alive->GetHealth(), health - c.lost);
    EXPECT_TRUE(alive->gameObject().activeSelf());
    if (c.ghost) {
        const float y = hips->position().y;
        EXPECT_GT(y, kFloorY) << "the ghost still lies on the floor";
        EXPECT_LT(y, kFloorY + 1.f) << "and has fallen through the enemy to it";
    }
}

INSTANTIATE_TEST_SUITE_P(Drops, GhostDropTest,
                         ::testing::Values(GhostDropCase{"fresh body", false, 1},
                                           GhostDropCase{"ghost", true, 0}),
                         [](const ::testing::TestParamInfo<GhostDropCase>& info) {
                             // Test names in GoogleTest may hold only letters, digits and
                             // underscores, so the label "fresh body" with its space cannot serve
                             // as one.
                             return info.param.ghost ? std::string("Ghost") : std::string("FreshBody");
                         });

TEST_F(EnemyTest, LastEnemyDeathEndsTheRoom) {
    MakeLevel();
    MakeMonster({-4.f, 0.f, 0.f});
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f});
    Begin();
    Melee(e, 2);
    EXPECT_TRUE(room->isWinOver);
    Melee(e, 2);  // a dead enemy ignores further blows
    // Still the weight of one kill: the second blow on the dead enemy must not be credited again.
    EXPECT_NEAR(KillsOf("Player"), RoomControll::PlayerKillWeight, 1e-6f);
}

// ------------------------------------------------------------------- roaming

TEST_F(EnemyTest, ActivatedEnemyRoamsFromNavigationPointToNavigationPoint) {
    MakeLevel();
    MakeMonster({0.f, 0.f, 8.f});
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f});
    Begin();
    Run(1.0);
    EXPECT_LT(VecMath::Distance(e->transform().position(), Vector3(0.f, kFloorY, 0.f)), 0.1f) << "waits";
    e->Activate();
    EXPECT_TRUE(e->isActivate);
    EXPECT_TRUE(e->animator->GetBool("Move"));
    // Compares with a small tolerance, since the target may differ from the listed point by
    // rounding.
    auto isPoint = [&](const Vector3& p) {
        return std::any_of(points.begin(), points.end(),
                           [&](const Vector3& q) { return VecMath::Distance(p, q) < 1e-3f; });
    };
    ASSERT_TRUE(isPoint(e->targetPosition));
    int reached = 0;
    Vector3 last = e->targetPosition;
    for (int i = 0; i < 60 * 20; ++i) {
        Frame();
        // A new target is taken as the sign that the last point was reached. The same point drawn
        // twice in a row would go uncounted, so `reached` can only be too low.
        if (e->targetPosition != last) {
            ++reached;
            last = e->targetPosition;
            EXPECT_TRUE(isPoint(last));
        }
    }
    // From the centre to a corner is about 17, or 4.2 s at speed 4, and the longest next leg, a
    // diagonal of 34, takes about 8.5 s. Two arrivals thus fit into 20 s.
    EXPECT_GE(reached, 2);
}

// ------------------------------------------------------------------ green pool

TEST_F(EnemyTest, GreenPoolSlowsForFiveSecondsAfterTheLastEntry) {
    MakeLevel();
    MakeMonster({0.f, 0.f, 8.f});
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f});
    {
        BuildScope scope;
        // Makes four hidden icons, Emoji2 to Emoji5, of which the slow-down is to show exactly
        // one.
        for (int i = 2; i < 6; ++i) {
            GameObject* icon = GameObject::Create("Emoji" + std::to_string(i), &e->transform());
            icon->SetActive(false);
            e->emoji.emplace_back(icon);
        }
    }
    // The barrel is placed only to borrow its pool, far from the enemy. The pool is switched off
    // before it is detached and moved to the origin, so that it cannot slow the enemy before the
    // test turns it on.
    GameObject* pool = Instantiate(LevelPrefabs::NuclearBarrel(), Vector3(15.f, kFloorY, 15.f))
                           ->GetComponent<BarrelNuke>()
                           ->pool.get();
    pool->SetActive(false);
    pool->transform().SetParent(nullptr);
    pool->transform().SetPosition({0.f, BarrelNuke::PoolHeight, 0.f});
    Begin();
    auto shownIcons = [&] {
        return std::count_if(e->emoji.begin(), e->emoji.end(),
                             [](const Ref<GameObject>& o) { return o->activeSelf(); });
    };
    // Read before the pool is switched on, as the reference for both the slowed and the restored
    // speed. The enemy is never activated, so it stays at the origin, inside the pool.
    const float normal = e->NavigationSpeed();

    pool->SetActive(true);
    Run(0.1);
    EXPECT_NEAR(e->navAgent->speed, normal * e->speedSlow, 1e-5f);
    EXPECT_TRUE(e->slowAura->activeSelf());
    EXPECT_FLOAT_EQ(e->animator->speed, Enemy::SlowAnimatorSpeed);
    EXPECT_EQ(shownIcons(), 1);

    // Leaving and entering again 3 s in restarts the five seconds, without a second slow-down.
    Run(2.9);
    pool->SetActive(false);
    Run(0.1);
    pool->SetActive(true);
    Run(0.1);
    // One icon and, below, a single factor of speedSlow: a second entry renews the time but must
    // not stack.
    EXPECT_EQ(shownIcons(), 1);
    // Now 4.8 s after the second entry but about 7.9 s after the first, so a timer that had not
    // been restarted would have run out.
    Run(4.7);
    EXPECT_NEAR(e->navAgent->speed, normal * e->speedSlow, 1e-5f) << "still slowed 4.8 s after the entry";
    // Reaches 5.2 s after the second entry. The pool is still on, so standing in it does not
    // prolong the slow-down; only entering does.
    Run(0.4);
    EXPECT_FLOAT_EQ(e->navAgent->speed, normal);
    EXPECT_FALSE(e->slowAura->activeSelf());
    EXPECT_FLOAT_EQ(e->animator->speed, 1.f);
    EXPECT_EQ(shownIcons(), 0);
    EXPECT_LE(e->timerSlow, 0.f);
}

}  // namespace
}  // namespace enemies_test
