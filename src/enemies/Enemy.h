// The common enemy: roams between the level's navigation points once the room wakes it,
// is knocked away by a melee hit it survives (hurting itself and what it flies into),
// is slowed by green pools, and dies as a ragdoll that turns into a ghost and counts
// as a kill.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/IEnemy.h"

class Animator;
class Rigidbody;
class RagdollControll;
class Ghost;
class ParticleSystem;
class NavMeshAgent;
class Vibrations;

class Enemy : public IEnemy {
public:
    static constexpr float BaseSpeed = 4.f;
    // A new navigation point is drawn when the enemy is this close to its destination.
    static constexpr float PointReachedDistance = 2.2f;
    // A knock-back ends once the body is slower than this.
    static constexpr float KnockBackEndSpeed = 0.05f;
    static constexpr float KnockBackImpulse = 25.f;
    static constexpr float DeathImpulseHorizontal = 275.f;
    static constexpr float DeathImpulseUp = 27.5f;
    static constexpr float SlowDuration = 5.f;
    static constexpr float SlowAnimatorSpeed = 0.75f;
    static constexpr int32_t CollisionDamage = 1;
    // Without a navigation agent the first destination lies within this of savePosition.
    static constexpr float SavePositionSpread = 7.f;

    bool isFat = false;
    bool isActivate = false;
    Ref<Animator> animator;  // "Move" (bool)
    Ref<Rigidbody> rb;       // the visible model's body, pushed up at death
    float power = 1000.f;
    Ref<RagdollControll> ragdollControll;
    Vector3 targetPosition{0.f};
    Ref<GameObject> savePosition;
    Ref<Ghost> ghost;
    Ref<ParticleSystem> blood;
    Ref<GameObject> skul;
    Ref<NavMeshAgent> navAgent;
    Ref<Vibrations> vibrations;
    Ref<GameObject> slowAura;
    std::vector<Ref<GameObject>> emoji;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void Activate() override;
    void Damege(int32_t value, bool isPlayer, const std::string& nameKiller) override;

    // Handed the chosen model's body and animator by SelectEnemy.
    void AddUnitModule(Rigidbody* _rb, Animator* _animator);

    // 4 x (1 + the enemy speed bonus of the selected monster's level).
    float NavigationSpeed() const { return baseSpeed_; }
    // Flying after a melee hit: the agent is off until the body slows down or hits something.
    bool IsKnockedBack() const;

private:
    Routine Kick();
    Routine SlowMotion();
    void SendAgentTo(const Vector3& point);
    void EnableAgent();
    void Die(bool isPlayer);
    void KnockBack();
    void HitWhileFlying(GameObject& other);
    bool SettledWith(const IEnemy& other) const;

    float baseSpeed_ = BaseSpeed;
    // The kick lands a frame after the hit, and the body's speed means something only once
    // a physics step has moved it; until then a still body must not end the knock-back.
    bool kickPending_ = false;
    // The last flying contact with another enemy, so that the pair is settled once even
    // though both enemies hear it.
    Ref<IEnemy> lastBumped_;
    long lastBumpStep_ = -1;
};
