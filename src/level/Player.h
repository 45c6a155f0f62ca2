// The player's monster: its health from the saved upgrades and the level's ability,
// melee hits on the opponents it runs into, hits taken, death in water and holes, the
// short trail of safe floor positions a revive returns to, and the monster's side of
// the Shoot and Throw abilities.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Core.h"

class Animator;
class Vibrations;
class CapsuleCollider;
class Rigidbody;
class IEnemy;

class Player : public Component {
public:
    // Time between the saved floor positions, and how many are kept (oldest first).
    static constexpr float SavePositionInterval = 0.2f;
    static constexpr size_t SavePositionCount = 2;
    static constexpr float VoiceInterval = 10.f;
    // A contact hit lands this long after the touch; the next may come after the release.
    static constexpr float HitDelay = 0.1f;
    static constexpr float HitRelease = 0.4f;
    // Below these heights the monster has fallen off the floor, and hangs.
    static constexpr float FallHeight = -2.f;
    static constexpr float HangHeight = -7.f;
    static constexpr float DashSpeed = 30.f;
    static constexpr float DashArrive = 1.f;
    static constexpr float KnockBackImpulse = 15.f;
    // The scene object that carries the haptics component.
    static constexpr const char* VibrationsObjectName = "Vibrations";

    // Scene data and state, in the order a scene sets them.
    Ref<Animator> animator;  // "Die" (bool), "Hit" (trigger)
    Ref<Vibrations> vibrations;
    std::vector<Vector3> savePosition;
    bool isSavePosition = true;
    bool isDown = false;
    int32_t hp = 1;
    int32_t upHp = 0;
    Ref<GameObject> pointUI;  // anchor of the health bar
    bool stopHit = false;
    Vector3 diePosition{0.f};
    Ref<GameObject> ball;
    bool isThrow = false;
    Ref<GameObject> targetThrow;  // the dash target's object
    Ref<GameObject> trail;
    Ref<GameObject> radiusVisible;
    // The body and capsule of the monster; found on the object when the scene leaves them unset.
    Ref<Rigidbody> _rigidbody;
    Ref<CapsuleCollider> capsuleCollider;

    int32_t Hp() const { return hp; }
    void SetHp(int32_t value) { hp = value; }

    // startHPMonster + health_level + upHealth + upHp.
    int32_t MaxHealth() const;
    // damage_level + upDamage + 1: one melee (or ball) hit.
    int32_t DamageHit() const;
    void CalculateHealth();
    void UpdateAbility();
    void Revive();
    void Hit(int32_t powerHit, const std::string& nameEnemy);
    void Hit(int32_t powerHit, const Vector3& target, const std::string& nameEnemy);

    void ActivateAbility_Ball();
    Routine ActivateBall();
    void ActivateAbility_Throw();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

private:
    Routine SavePositionRoutine();
    Routine VoiceRoutine();
    Routine HitRoutine(Ref<IEnemy> enemy);
    Routine ReleaseHit();
    void FaceTarget();
    bool TakeHit(int32_t powerHit, const std::string& nameEnemy);
};
