// The boss and the defender in a small level: the boss's model, health, skin and music by
// the player's progress, its wind-up strike and its flight at one hit point; the
// defender's shots at most every six seconds, each bullet flying to where the monster
// stood, and bullets that hurt whatever opponent they meet in the name of "Player".
#include <ostream>

#include "EnemyScene.h"
#include "content/OpponentCells.h"
#include "enemies/BossPrefabs.h"
#include "enemies/Bullet.h"
#include "enemies/EnemyBoss.h"
#include "enemies/EnemyDefender.h"
#include "enemies/Ghost.h"
#include "enemies/UnitSkin.h"
#include "level/BackMusic.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/render/TextureGenerator.h"

namespace enemies_test {
namespace {

// The boss and defender tests share this level set-up. The music player is created before a boss
// exists, so that the boss finds it when it starts.
class BossTest : public EnemyScene {
protected:
    void SetUp() override {
        EnemyScene::SetUp();
        // A music player with one theme per monster, to hear which one the boss puts on.
        BuildScope scope;
        GameObject* go = GameObject::Create("BackMusic");
        music = go->AddComponent<BackMusic>();
        music->audioSource = go->AddComponent<AudioSource>();
        for (int i = 0; i < 7; ++i)
            music->themes.push_back(AudioClip::Create("Theme" + std::to_string(i), {0.f}));
    }
    EnemyBoss* MakeBoss(const Vector3& at) {
        return Place(BossPrefabs::Boss(content::MonsterLooks(&config)), at)->GetComponent<EnemyBoss>();
    }
    EnemyDefender* MakeDefender(const Vector3& at) {
        return Place(BossPrefabs::Defender(), at)->GetComponent<EnemyDefender>();
    }
    // The monster stands still wherever the test puts it, and deals no blows of its own.
    void HoldMonster() {
        // A kinematic body is not moved by forces or collisions, so the monster keeps the distance
        // a test gives it.
        monster->_rigidbody->isKinematic = true;
        monster->stopHit = true;
    }
    // Only x and z of the given point are used; the height stays on the floor, whatever the caller
    // passes.
    void MoveMonster(const Vector3& at) { monster->transform().SetPosition({at.x, kFloorY, at.z}); }
    float KillsOf(const std::string& name) const {
        for (const auto& k : room->infoKillers)
            if (k.name == name) return k.countKills;
        // -1 means that the name has no entry at all, which a test can tell apart from an entry
        // with 0 kills.
        return -1.f;
    }
    int32_t ThemePlaying() const {
        // The clips are compared by identity, and the answer is the position in the theme list, or
        // -1 if none of them is set.
        for (size_t i = 0; i < music->themes.size(); ++i)
            if (music->audioSource->clip == music->themes[i]) return static_cast<int32_t>(i);
        return -1;
    }
    BackMusic* music = nullptr;
};

// ------------------------------------------------------------------ boss start-up

struct RoundCase {
    int32_t countCloseLevels;
    int32_t round;
    int32_t model;
    int32_t health;
    int32_t track;
    std::vector<int32_t> openSkins;  // of the boss's monster
    int32_t skin;
};
// Lets GoogleTest name a failing case by its completed levels instead of printing its raw bytes.
std::ostream& operator<<(std::ostream& os, const RoundCase& c) {
    return os << c.countCloseLevels << " completed levels";
}

class BossRoundTest : public BossTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(BossRoundTest, ModelHealthSkinAndMusicFollowTheCompletedLevels) {
    const RoundCase c = GetParam();
    game->countCloseLevels = c.countCloseLevels;
    // Models and monsters are numbered differently: the Dragon is model 3 but monster 6. Skins are
    // opened on the monster, so the model number has to be translated first.
    const int32_t monsterOfModel = EnemyBoss::MonsterOfModel(c.model);
    for (int32_t s : c.openSkins)
        game->playerUnits[static_cast<size_t>(monsterOfModel)].skins[static_cast<size_t>(s)].isOpen = true;
    // Progress and open skins are set before the boss is made and started, because it chooses its
    // model, health and skin from them.
    MakeLevel();
    MakeMonster({0.f, 0.f, 10.f});
    LogCapture log;
    EnemyBoss* boss = MakeBoss({0.f, 0.f, 0.f});
    Begin();

    EXPECT_EQ(EnemyBoss::BossRound(c.countCloseLevels), c.round);
    EXPECT_EQ(boss->NumBoss(), c.model);
    EXPECT_EQ(game->numBoss, c.model) << "the win panel and the boss sounds read it";
    EXPECT_EQ(boss->GetHealth(), c.health);
    EXPECT_EQ(ThemePlaying(), c.track);
    for (size_t i = 0; i < boss->boses.size(); ++i)
        EXPECT_EQ(boss->boses[i]->activeSelf(), static_cast<int32_t>(i) == c.model) << "model " << i;
    EXPECT_EQ(boss->animator.get(), boss->boses[static_cast<size_t>(c.model)]->GetComponent<Animator>());

    auto* skin = boss->boses[static_cast<size_t>(c.model)]->GetComponent<UnitSkin>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(boss->NumSkin(), c.skin);
    EXPECT_EQ(skin->numSkin, c.skin);
    const auto& look =
        config.monsters[static_cast<size_t>(monsterOfModel)].skins[static_cast<size_t>(c.skin)];
    EXPECT_EQ(skin->skinMaterial->mainTexture(), TextureGenerator::Skin(look.pattern, look.color))
        << "the model wears the skin's own picture";
    // The skin search logs its line only from SkinRound on; in earlier rounds the boss keeps skin
    // 0 without searching.
    EXPECT_EQ(log.Contains("numSkin_KIT"), c.round >= EnemyBoss::SkinRound);
}

// The round equals (completed + 1) / 5 in whole numbers: 0 gives 0, 4 gives 1, 44 gives 9.
// Positions in the reward order count from 0, so with 99 completed the start 3 in Alien's order 1,
// 3, 2, 4 is skin 4, and if that is open the search wraps to skin 1. For 199 the start 8 leaves 8
// % 4 = 0, skin 1 again. With all four open the boss falls back to skin 0.
INSTANTIATE_TEST_SUITE_P(Rounds, BossRoundTest,
                         ::testing::Values(
                             // Before the first boss level (a boss placed in a test level): round 0.
                             RoundCase{0, 0, 0, 12, 0, {}, 0}, RoundCase{4, 1, 1, 4, 2, {}, 0},
                             RoundCase{9, 2, 2, 7, 4, {}, 0}, RoundCase{14, 3, 4, 8, 5, {}, 0},
                             RoundCase{19, 4, 3, 10, 6, {}, 0},
                             // From round 5 the boss wears the first skin of the monster's reward order that
                             // is still closed: Alien's order is 1, 3, 2, 4.
                             RoundCase{24, 5, 0, 12, 0, {}, 1}, RoundCase{24, 5, 0, 12, 0, {1}, 3},
                             RoundCase{24, 5, 0, 12, 0, {1, 3, 2}, 4},
                             RoundCase{24, 5, 0, 12, 0, {1, 2, 3, 4}, 0},
                             // Round 8 is the Dragon's model (order 1, 2); round 9 the Yeti's (order 2, 1),
                             // whose search starts at 44 / 20 - 1 = 1.
                             RoundCase{39, 8, 3, 12, 6, {}, 1}, RoundCase{44, 9, 4, 12, 5, {}, 1},
                             RoundCase{44, 9, 4, 12, 5, {1}, 2},
                             // The search starts further along the order every twenty levels (99 / 20 - 1 =
                             // 3), and a start beyond a short order wraps round into it (199 / 20 - 1 = 8).
                             RoundCase{99, 20, 0, 12, 0, {}, 4}, RoundCase{99, 20, 0, 12, 0, {4}, 1},
                             RoundCase{199, 40, 0, 12, 0, {}, 1}));

// ------------------------------------------------------------------ boss fight

TEST_F(BossTest, AtOneHitPointTheBossShowsItsFearAndRunsInsteadOfStriking) {
    game->countCloseLevels = 4;  // 4 hit points
    MakeLevel();
    MakeMonster({0.f, 0.f, 8.f});
    EnemyBoss* boss = MakeBoss({0.f, 0.f, 0.f});
    Begin();
    HoldMonster();
    boss->Activate();
    ASSERT_FALSE(boss->emoji_fear->activeSelf());
    // 4 - 2 leaves two hit points, one above the limit. The next blow brings it to exactly 1,
    // where the flight begins.
    boss->Damege(2, false, DamageSource::Player);
    EXPECT_FALSE(boss->emoji_fear->activeSelf()) << "two hit points left: it fights on";
    boss->Damege(1, false, DamageSource::Player);
    ASSERT_EQ(boss->GetHealth(), 1);
    EXPECT_TRUE(boss->IsFleeing());
    EXPECT_TRUE(boss->emoji_fear->activeSelf());
    // Each model has its own marker for the emoji, so the position has to follow the model number.
    EXPECT_EQ(boss->emoji_fear->transform().localPosition(),
              boss->emoji_Position[static_cast<size_t>(boss->NumBoss())]->transform().localPosition());

    // The monster walks up to it and stays close: a fighting boss would strike every second.
    const int32_t hp = monster->hp;
    float nearest = 1e9f;
    bool reachedAPoint = false;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        Vector3 b = boss->transform().position();
        // The monster is put 1.8 away from the boss's position in each frame, closer than the 2.2
        // at which a strike would start.
        MoveMonster(b + Vector3(1.8f, 0.f, 0.f));
        Frame();
        for (const Vector3& p : points)
            if (VecMath::Distance(boss->transform().position(), p) < 2.5f) reachedAPoint = true;
        // The smallest distance is recorded to show that the monster really was in range; without
        // that, the missing strikes would prove nothing.
        nearest = std::min(nearest,
                           VecMath::Distance(boss->transform().position(), monster->transform().position()));
        EXPECT_FALSE(boss->IsWindingUp());
    }
    EXPECT_LT(nearest, EnemyBoss::StrikeStartRange) << "the monster stayed within striking range";
    EXPECT_EQ(monster->hp, hp) << "a fleeing boss does not strike";
    EXPECT_TRUE(reachedAPoint) << "it ran to the level's navigation points";
}

struct StrikeCase {
    const char* name;
    float monsterAfterStart;  // distance the monster stands at once the wind-up has begun
    int32_t hpLost;
};
std::ostream& operator<<(std::ostream& os, const StrikeCase& c) {
    return os << c.name;
}

class BossStrikeTest : public BossTest, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(BossStrikeTest, AStrikeLandsOnlyOnAMonsterStillWithinReachAfterTheWindUp) {
    const StrikeCase c = GetParam();
    game->countCloseLevels = 4;
    MakeLevel();
    // At a distance of 2 the monster is already within the 2.2 that starts a wind-up, so one frame
    // after activation is enough.
    MakeMonster({0.f, 0.f, 2.f});
    EnemyBoss* boss = MakeBoss({0.f, 0.f, 0.f});
    Begin();
    HoldMonster();
    // With 3 hit points a landed strike leaves the monster alive, so the loss can be read directly
    // and the level does not end.
    monster->hp = 3;
    boss->Activate();
    Frame();
    ASSERT_TRUE(boss->IsWindingUp()) << "the monster came within 2.2: the strike starts";
    const Vector3 b = boss->transform().position();
    MoveMonster(b + Vector3(0.f, 0.f, c.monsterAfterStart));
    // Hold it there through the wind-up, however the boss moves.
    const double landed = TimeUntil(
        [&] {
            // The distance is renewed from the boss's current position on each check, because a
            // boss that moved during the wind-up would otherwise change the case.
            MoveMonster(boss->transform().position() + Vector3(0.f, 0.f, c.monsterAfterStart));
            return !boss->IsWindingUp();
        },
        2.0);
    // TimeUntil gives a negative number when the condition was not met in time, so this has to be
    // checked before the duration is compared.
    ASSERT_GE(landed, 0.0);
    EXPECT_NEAR(landed, EnemyBoss::WindUp, 0.05);
    EXPECT_EQ(monster->hp, 3 - c.hpLost);
    // The next strike may come only a second after the first began.
    EXPECT_TRUE(boss->isTired);
}

// The reach at the end of the wind-up is longer than the range that starts it: a monster that
// steps back from 2 to 3 is still hit, while one at 3.3 escapes.
INSTANTIATE_TEST_SUITE_P(Reach, BossStrikeTest,
                         ::testing::Values(StrikeCase{"stays at 2", 2.f, 1},
                                           StrikeCase{"steps back to 3", 3.f, 1},
                                           StrikeCase{"leaves to 3.3", 3.3f, 0},
                                           StrikeCase{"runs to 6", 6.f, 0}));

TEST_F(BossTest, AMeleeBlowThrowsTheBossBackAndTheBossIsNeverHurtByWhatItHits) {
    game->countCloseLevels = 9;  // 7 hit points
    MakeLevel();
    // The monster stands on the negative side, so the blow throws the boss toward positive z,
    // first into the enemy at 3.5 and then toward the wall at 6.
    MakeMonster({0.f, 0.f, -3.f});
    MakeWall({0.f, 0.f, 6.f}, {10.f, 2.f, 1.f});
    EnemyBoss* boss = MakeBoss({0.f, 0.f, 0.f});
    Enemy* bystander = MakeEnemy({0.f, 0.f, 3.5f});
    Begin();
    boss->Activate();
    LogCapture log;
    boss->Damege(1, true, DamageSource::Player);
    EXPECT_TRUE(boss->IsKnockedBack());
    EXPECT_TRUE(TimeUntil([&] { return !boss->IsKnockedBack(); }, 5.0) >= 0.0);
    EXPECT_TRUE(log.Contains("Push!"));
    EXPECT_GT(boss->transform().position().z, 0.5f) << "thrown away from the monster";
    // Of the 7 hit points, just the one from the blow itself is gone.
    EXPECT_EQ(boss->GetHealth(), 6) << "neither the enemy nor the wall it flew into hurt it";
    EXPECT_LT(bystander->GetHealth(), 2) << "the enemy in its way was hurt";
}

TEST_F(BossTest, TheBossDiesAsAGhostAndItsKillEndsTheRoom) {
    game->countCloseLevels = 4;
    MakeLevel();
    MakeMonster({0.f, 0.f, 8.f});
    EnemyBoss* boss = MakeBoss({0.f, 0.f, 0.f});
    Begin();
    boss->Activate();
    // Taken before the fatal blow, because the boss and its list of models are gone afterwards.
    GameObject* model = boss->boses[static_cast<size_t>(boss->NumBoss())].get();
    Ref<EnemyBoss> ref(boss);
    boss->Damege(4, true, DamageSource::Player);
    Frame();
    EXPECT_FALSE(ref) << "the boss object is destroyed";
    EXPECT_TRUE(room->isWinOver);
    // A kill by the player is entered with PlayerKillWeight, not as a plain 1.
    EXPECT_EQ(KillsOf(DamageSource::Player), RoomControll::PlayerKillWeight);
    ASSERT_NE(model, nullptr);
    // The model has to be detached before the boss object is destroyed, or it would be destroyed
    // along with its parent.
    EXPECT_EQ(model->transform().parent(), nullptr) << "the body stays in the level";
    EXPECT_TRUE(model->GetComponent<Ghost>()->isGhost);
    EXPECT_TRUE(model->GetComponent<Animator>()->GetBool("Die"));
}

// ------------------------------------------------------------------ defender and bullets

TEST_F(BossTest, ADefenderFiresAtMostOnceInSixSecondsAndEachBulletFliesToWhereTheMonsterStood) {
    MakeLevel();
    MakeMonster({6.f, 0.f, 0.f});
    EnemyDefender* defender = MakeDefender({0.f, 0.f, 0.f});
    Begin();
    HoldMonster();
    // HoldMonster stops the monster's own blows but not the damage it takes; the large number
    // keeps it alive through the whole series of shots.
    monster->hp = 1000;
    EXPECT_NEAR(defender->navAgent->speed, 4.f * 0.7f, 1e-4f);
    EXPECT_EQ(defender->GetHealth(), 3);
    defender->Activate();
    // The monster circles the defender within range, a new place every frame.
    std::vector<double> shotTimes;
    GameObject* last = nullptr;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        // The angle grows by 0.05 a frame on a circle of radius 6, so the monster moves about 0.3
        // each time. A target taken one frame too early would miss the tolerance of 0.001 by far.
        const float a = static_cast<float>(frame) * 0.05f;
        const Vector3 stand =
            defender->transform().position() + Vector3(std::cos(a) * 6.f, 0.f, std::sin(a) * 6.f);
        MoveMonster(stand);
        Frame();
        GameObject* bullet = defender->LastBullet();
        // LastBullet keeps returning the same bullet between shots, so only a pointer not seen
        // before counts as a new shot.
        if (!bullet || bullet == last) continue;
        last = bullet;
        shotTimes.push_back(Time::time());
        const Vector3 target = bullet->GetComponent<Bullet>()->targetPosition;
        const Vector3 stood = monster->transform().position();
        EXPECT_NEAR(target.x, stood.x, 1e-3f) << "shot " << shotTimes.size();
        EXPECT_NEAR(target.z, stood.z, 1e-3f) << "shot " << shotTimes.size();
    }
    // At least three shots give two gaps to compare; with fewer, the loop below could pass without
    // testing anything.
    ASSERT_GE(shotTimes.size(), 3u);
    for (size_t i = 1; i < shotTimes.size(); ++i)
        EXPECT_GE(shotTimes[i] - shotTimes[i - 1], EnemyDefender::TiredTime - 1e-6) << "shot " << i + 1;
}

TEST_F(BossTest, AShotWhoseTargetLeftTheRangeIsNotFiredButTheDefenderStillRests) {
    MakeLevel();
    MakeMonster({8.f, 0.f, 0.f});
    EnemyDefender* defender = MakeDefender({0.f, 0.f, 0.f});
    Begin();
    HoldMonster();
    defender->Activate();
    Frame();
    // The wind-up has to have begun while the monster was in range; only then does moving it away
    // test the second range check, at the moment of firing.
    ASSERT_TRUE(defender->IsWindingUp());
    EXPECT_TRUE(defender->isStop);
    MoveMonster({18.f, 0.f, 0.f});
    Run(1.5);
    EXPECT_EQ(defender->LastBullet(), nullptr);
    EXPECT_FALSE(defender->isStop) << "it stood for the rest of its shooting time, then walked on";
    // The rest period starts even though no bullet left, so moving out of range does not give the
    // defender an immediate second try.
    EXPECT_TRUE(defender->isTired);
    const Vector3 before = defender->transform().position();
    Run(1.0);
    EXPECT_GT(VecMath::Distance(before, defender->transform().position()), 0.5f)
        << "walking again to a navigation point after its shot";
}

TEST_F(BossTest, BulletsHurtOtherOpponentsInThePlayersNameAndNeverTheirShooter) {
    MakeLevel();
    MakeMonster({0.f, 0.f, 8.f});
    EnemyDefender* shooter = MakeDefender({0.f, 0.f, -8.f});
    Enemy* inTheWay = MakeEnemy({0.f, 0.f, 0.f});
    Begin();
    HoldMonster();
    // One hit point left means that a single bullet kills, and the kill entry shows whose name it
    // carries.
    inTheWay->SetHealth(1);
    const int32_t shooterHealth = shooter->GetHealth();
    // Fired from inside its own shooter, toward the monster, through the enemy.
    GameObject* shot = Instantiate(BossPrefabs::DefenderBullet(), Vector3(0.f, 0.2f, -8.f));
    Bullet* bullet = shot->GetComponent<Bullet>();
    // Build takes the target first and the shooter second. The shooter is passed so that the
    // bullet, which starts inside it, does not hit it.
    bullet->Build(&monster->gameObject(), shooter);
    Ref<GameObject> ref(shot);
    Run(0.5);
    EXPECT_FALSE(inTheWay->gameObject().activeSelf()) << "the enemy in its way died";
    EXPECT_EQ(KillsOf(DamageSource::Player), RoomControll::PlayerKillWeight) << "credited to \"Player\"";
    EXPECT_EQ(shooter->GetHealth(), shooterHealth);
    EXPECT_FALSE(ref) << "the bullet is gone";
    // The monster at z = 8 was the target, but the enemy at z = 0 lay on the line from z = -8, and
    // the bullet ended there.
    EXPECT_EQ(monster->hp, monster->MaxHealth()) << "it stopped at the first opponent";
}

TEST_F(BossTest, ABulletThatMeetsNothingVanishesAMomentAfterReachingItsPoint) {
    MakeLevel();
    MakeMonster({0.f, 0.f, 8.f});
    Begin();
    HoldMonster();
    GameObject* shot = Instantiate(BossPrefabs::DefenderBullet(), Vector3(-6.f, 0.2f, -6.f));
    GameObject* aim = GameObject::Create("Aim");
    aim->transform().SetPosition({6.f, kFloorY, -6.f});
    // The target can be any object, here an empty one at a free spot, and a null shooter is
    // accepted.
    shot->GetComponent<Bullet>()->Build(aim, nullptr);
    Ref<GameObject> ref(shot);
    const double arrived = TimeUntil(
        [&] {
            // The reference is tested first, because the bullet destroys itself and its position
            // must not be read after that.
            return ref && VecMath::Distance(ref->transform().position(), Vector3(6.f, 0.2f, -6.f)) < 0.1f;
        },
        2.0);
    ASSERT_GE(arrived, 0.0);
    // The path from x = -6 to x = 6 is 12 units long, so at 60 units a second the flight takes 0.2
    // seconds.
    EXPECT_NEAR(arrived, 12.0 / 60.0, 0.05) << "60 units a second";
    Run(0.1);
    EXPECT_TRUE(ref) << "it lingers a moment";
    Run(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(BossTest, ABulletOnTheMonsterCostsAHitPointAndNamesTheDefender) {
    MakeLevel();
    MakeMonster({0.f, 0.f, 8.f});
    Begin();
    // With a single hit point left, one hit ends the game, which is when the room records who the
    // player lost to.
    monster->hp = 1;
    GameObject* shot = Instantiate(BossPrefabs::DefenderBullet(), Vector3(0.f, 0.2f, -2.f));
    shot->GetComponent<Bullet>()->Build(&monster->gameObject(), nullptr);
    Run(1.5);
    EXPECT_EQ(monster->hp, 0);
    EXPECT_TRUE(room->isGameOver);
    EXPECT_EQ(room->lostTo, Bullet::KillerName);
}

}  // namespace
}  // namespace enemies_test
