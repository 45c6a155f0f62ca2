// The defender: walks toward the monster, stops at range, turns to face it and fires a
// bullet after a short wind-up, at most once every six seconds, then walks off to a
// navigation point. Otherwise it is a common enemy: knocked back by melee hits, hurt by
// what it flies into, slowed by green pools, and dies as a ragdoll turning into a ghost.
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
class RagdollControll;
class AudioSource;

class EnemyDefender : public IEnemy {
public:
    static constexpr float BaseSpeed = 4.f;
    // Its walk is this much slower than a common enemy's.
    static constexpr float WalkFactor = 0.7f;
    static constexpr float ShootRange = 10.f;
    // The shot leaves this long after the defender stops, and it stands as long again.
    static constexpr float WindUp = 0.6f;
    static constexpr float StandAfterShot = 0.6f;
    // From a shot's start until the next may start.
    static constexpr float TiredTime = 6.f;
    static constexpr float KnockBackImpulse = 25.f;
    static constexpr float KnockBackEndSpeed = 0.5f;
    static constexpr float DeathImpulseHorizontal = 25.f;
    static constexpr float DeathImpulseUp = 2.5f;
    static constexpr float SlowDuration = 5.f;
    static constexpr float SlowAnimatorSpeed = 0.75f;
    static constexpr int32_t CollisionDamage = 1;

    // Scene data and state, in the order a scene sets them.
    bool isActivate = false;
    Ref<Animator> animator;  // "Move", "Die" (bools), "Hit" (trigger)
    Ref<Ghost> ghost;
    Ref<ParticleSystem> blood;
    Ref<GameObject> skul;
    Ref<NavMeshAgent> navAgent;
    Ref<Vibrations> vibrations;
    Ref<GameObject> slowAura;
    std::vector<Ref<GameObject>> emoji;
    Ref<RagdollControll> ragdollControll;
    Vector3 targetPosition{0.f};
    bool isTired = false;
    bool isStop = false;  // standing to shoot
    float timerTired = 0.f;
    Ref<GameObject> pointShoot;  // where bullets start
    Prefab bulletShoot;          // a Bullet
    Ref<AudioSource> audioShoot;
    Ref<GameObject> znak;  // the warning sign over the defender

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void Activate() override;
    void Damege(int32_t value, bool isPlayer, const std::string& nameKiller) override;
    // Stops to shoot unless a shot was started less than TiredTime ago.
    void Hit();
    void SlowMotion();
    void DisableEmoji();

    // Between stopping to shoot and the shot (or the miss).
    bool IsWindingUp() const { return windingUp_; }
    bool IsKnockedBack() const;
    // 4 x (1 + the enemy speed bonus of the selected monster's level) x 0.7.
    float NavigationSpeed() const { return baseSpeed_ * WalkFactor; }
    // The last bullet fired, while it flies.
    GameObject* LastBullet() const { return lastBullet_.get(); }

private:
    Routine PlayHit();
    Routine KickAttack();
    Routine SlowMotionRoutine();
    void EnableAgent();
    void SendAgentTo(const Vector3& point);
    void Die(bool isPlayer);
    void HitWhileFlying(GameObject& other);
    bool SettledWith(const IEnemy& other) const;

    float baseSpeed_ = BaseSpeed;
    bool windingUp_ = false;
    bool kickPending_ = false;
    Ref<GameObject> lastBullet_;
    Ref<IEnemy> lastBumped_;
    long lastBumpStep_ = -1;
};
