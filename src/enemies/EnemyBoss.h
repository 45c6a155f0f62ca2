// The boss of a boss level: one of five monster models chosen by the player's progress,
// with health by the same count; it chases the monster and strikes it in melee after a
// wind-up, is knocked back by the monster's hits, runs away between navigation points
// when one hit point is left, and dies like a monster (its own death cry, a ghost).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/IEnemy.h"

class Animator;
class Ghost;
class ParticleSystem;
class NavMeshAgent;
class Vibrations;
class UnitSkin;

class EnemyBoss : public IEnemy {
public:
    static constexpr float BaseSpeed = 4.f;
    // A strike starts when the monster is this close, and lands if it still is within the
    // second range at the end of the wind-up.
    static constexpr float StrikeStartRange = 2.2f;
    static constexpr float StrikeLandRange = 3.2f;
    static constexpr float WindUp = 0.6f;
    // From a strike's start until the next may start.
    static constexpr float TiredTime = 1.f;
    static constexpr float KnockBackImpulse = 15.f;
    static constexpr float KnockBackEndSpeed = 0.05f;
    static constexpr float PointReachedDistance = 2.2f;
    static constexpr int32_t StrikeDamage = 1;
    static constexpr int32_t ModelCount = 5;
    // Boss rounds from this one on put a skin the player has not opened on the boss.
    static constexpr int32_t SkinRound = 5;
    // What the monster's death and the level's loss are put down to.
    static constexpr const char* KillerName = "Boss";

    // Scene data and state, in the order a scene sets them.
    bool isActivate = false;
    Ref<Animator> animator;  // "Move", "Die" (bools), "Hit" (trigger); taken from the model
    Ref<Ghost> ghost;        // taken from the model
    Ref<ParticleSystem> blood;
    Ref<GameObject> skul;
    Ref<NavMeshAgent> navAgent;
    Ref<Vibrations> vibrations;
    // One model per boss model number, all hidden but the chosen one.
    std::vector<Ref<GameObject>> boses;
    bool isTired = false;
    float timerTired = 0.f;
    Ref<GameObject> slowAura;
    Ref<GameObject> emoji_fear;
    // Where the fear icon sits over each model.
    std::vector<Ref<GameObject>> emoji_Position;
    Vector3 targetPosition{0.f};

    // The boss round of a count of completed levels: every fifth level the player reaches.
    static int32_t BossRound(int32_t countCloseLevels);
    // The model of a round.
    static int32_t ModelOfRound(int32_t round);
    static int32_t HealthOfRound(int32_t round);
    // The monster a boss model is a copy of: it speaks, dies, plays the theme and takes
    // the skins of that monster.
    static int32_t MonsterOfModel(int32_t numBoss);
    // The skin a boss of `numBoss` wears at `countCloseLevels`: from the boss round on which
    // skins are worn, the first skin of the monster's win-reward order the player has not
    // opened, counting from a start that moves on every twenty levels; skin 0 otherwise.
    static int32_t SkinFor(int32_t numBoss, int32_t countCloseLevels);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void Activate() override;
    void Damege(int32_t value, bool isPlayer, const std::string& nameKiller) override;
    // Starts a strike unless one was started less than TiredTime ago.
    void Hit();
    void SlowMotion();

    int32_t NumBoss() const { return numBoss_; }
    int32_t NumSkin() const { return numSkin_; }
    // Between a strike's start and the moment it lands or misses.
    bool IsWindingUp() const { return windingUp_; }
    // One hit point left: the boss runs instead of fighting.
    bool IsFleeing() const { return GetHealth() <= 1; }
    bool IsKnockedBack() const;
    float NavigationSpeed() const { return baseSpeed_; }

private:
    Routine PlayHit();
    Routine KickAttack();
    Routine SlowMotionRoutine();
    void ChooseModel();
    void EnableAgent();
    void SendAgentTo(const Vector3& point);
    void Die();
    void HitWhileFlying(GameObject& other);

    int32_t numBoss_ = 0;
    int32_t numSkin_ = 0;
    float baseSpeed_ = BaseSpeed;
    bool windingUp_ = false;
    bool kickPending_ = false;
};
