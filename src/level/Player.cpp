/*
 * Runs the monster's life in a level. Start fills the health and starts two endless routines, one
 * sampling floor positions and one playing the voice, while collisions feed HitRoutine and both
 * Hit overloads go through TakeHit. Water, holes and a fatal hit all report to the room's
 * GameOver; Revive undoes the resulting state here. The isThrow flag links the dash:
 * ActivateAbility_Throw sets it, Update moves the monster while it holds, and OnTriggerEnter
 * ignores holes meanwhile.
 */
#include "level/Player.h"
#include "level/Room.h"

#include <algorithm>
#include <cmath>

#include "contracts/ActivAbility.h"
#include "contracts/IEnemy.h"
#include "core/GameData.h"
#include "level/AudioTimer.h"
#include "level/RoomControll.h"
#include "level/Vibrations.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"

namespace {

const PlayerUnit* SelectedUnit() {
    const auto& units = GameData::ins->playerUnits;
    const int32_t n = GameData::ins->selectUnit;
    if (n < 0 || n >= static_cast<int32_t>(units.size())) return nullptr;
    return &units[static_cast<size_t>(n)];
}

ActivAbility LevelAbility() {
    if (GameData::ins->ability) return GameData::ins->ability->activAbility;
    return {};
}

// A turn about the vertical axis only, so the monster stays upright whatever it faces.
Quaternion YawTowards(const Vector3& from, const Vector3& to) {
    // atan2(x, z) measures the turn from +z: a target straight along +x gives 90 degrees, one
    // along +z gives 0. With no horizontal offset there is no direction to face, so the identity
    // is returned.
    const Vector3 d = to - from;
    if (d.x == 0.f && d.z == 0.f) return QuatMath::identity;
    return QuatMath::Euler(0.f, std::atan2(d.x, d.z) * Mathf::Rad2Deg, 0.f);
}

}  // namespace

int32_t Player::MaxHealth() const {
    const int32_t startHp = GameData::ins->startHPMonster;
    const PlayerUnit* unit = SelectedUnit();
    return startHp + (unit ? unit->health_level : 0) + LevelAbility().upHealth + upHp;
}

int32_t Player::DamageHit() const {
    const PlayerUnit* unit = SelectedUnit();
    return (unit ? unit->damage_level : 0) + LevelAbility().upDamage + DamageSource::BaseHitBonus;
}

void Player::CalculateHealth() {
    hp = MaxHealth();
}

void Player::UpdateAbility() {
    CalculateHealth();
}

void Player::Awake() {
    GameData::ins->player = this;
    if (!_rigidbody) _rigidbody = GetComponent<Rigidbody>();
    if (!capsuleCollider) capsuleCollider = GetComponent<CapsuleCollider>();
}

void Player::OnDestroy() {
    // Clears the entry only while it still points here, so a monster registered later is not
    // dropped by an older one's destruction.
    if (GameData::ins->player.get() == this) GameData::ins->player.reset();
}

void Player::Start() {
    CalculateHealth();
    if (GameObject* haptics = GameObject::Find(VibrationsObjectName))
        vibrations = haptics->GetComponent<Vibrations>();
    if (!vibrations)
        Debug::Log(std::string("Player: no haptics object \"") + VibrationsObjectName + "\" in the scene");
    StartRoutine(SavePositionRoutine());
    StartRoutine(VoiceRoutine());
    if (RoomControll* room = Room()) {
        room->AddCountKills(DamageSource::Player);
    } else {
        Debug::LogWarning("Player: no room controller to register in the kill table");
    }
}

// After samples A, B and C the list holds B and C, and Revive returns to B, the older one. Off the
// floor the sampling pauses but the list is kept.
Routine Player::SavePositionRoutine() {
    for (;;) {
        co_await WaitForSeconds(SavePositionInterval);
        if (!isSavePosition) continue;
        savePosition.push_back(transform().position());
        if (savePosition.size() > SavePositionCount) savePosition.erase(savePosition.begin());
    }
}

Routine Player::VoiceRoutine() {
    for (;;) {
        co_await WaitForSeconds(VoiceInterval);
        AudioTimer::ins->PlayMonster();
    }
}

void Player::Update() {
    const Vector3 pos = transform().position();
    // isDown lets the fall's effects run once; diePosition keeps the x and z of that moment for
    // the hanging below.
    if (!isDown && pos.y < FallHeight) {
        if (vibrations) vibrations->Burn(0.3f);
        if (animator) animator->SetBool("Die", true);
        diePosition = pos;
        isDown = true;
    }
    if (pos.y < HangHeight) transform().SetPosition({diePosition.x, HangHeight, diePosition.z});

    if (targetThrow && isThrow) {
        // One step covers at most DashSpeed times the frame time, 0.6 units in a 0.02 s frame. The
        // target's position is read anew each frame, so a moving one is followed.
        const Vector3 target = targetThrow->transform().position();
        const Vector3 next =
            VecMath::MoveTowards(transform().position(), target, DashSpeed * Time::deltaTime());
        transform().SetPositionAndRotation(next, YawTowards(next, target));
        if (VecMath::Distance(next, target) < DashArrive) isThrow = false;
    } else {
        // Hidden one frame after arrival, or at once when the target is gone.
        if (trail) trail->SetActive(false);
        isThrow = false;
    }
}

void Player::OnTriggerEnter(Collider& other) {
    RoomControll* room = Room();
    if (other.CompareTag("Water")) {
        if (room) room->GameOver("Water");
    }
    // A dashing monster crosses holes safely.
    if (other.CompareTag("Hole") && !isThrow) {
        // As a trigger the capsule no longer collides with the floor, so the monster drops
        // through; Revive turns it solid again.
        if (capsuleCollider) capsuleCollider->isTrigger = true;
        if (room) room->GameOver("Hole");
    }
    if (other.CompareTag("Health")) {
        const int32_t maxHp = MaxHealth();
        // At full health the pickup stays for later.
        if (hp < maxHp) {
            hp = std::min(hp + 1, maxHp);
            Destroy(&other.gameObject());
        }
    }
}

void Player::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other || stopHit) return;
    if (!other->CompareTag("Enemy") && !other->CompareTag("pvp")) return;
    // The object touched may be a child of the opponent, so the parents are searched too.
    IEnemy* enemy = other->GetComponent<IEnemy>();
    if (!enemy) enemy = other->GetComponentInParent<IEnemy>();
    if (!enemy) return;
    // One hit per 0.5 s, on whichever opponent was touched first.
    stopHit = true;
    StartRoutine(HitRoutine(Ref<IEnemy>(enemy)));
}

// The Ref is tested after the wait because the opponent may be gone by then. The release starts
// either way, or stopHit would block every later hit.
Routine Player::HitRoutine(Ref<IEnemy> enemy) {
    co_await WaitForSeconds(HitDelay);
    if (enemy) enemy->Damege(DamageHit(), true, DamageSource::Player);
    if (animator) animator->SetTrigger("Hit");
    StartRoutine(ReleaseHit());
}

Routine Player::ReleaseHit() {
    co_await WaitForSeconds(HitRelease);
    stopHit = false;
}

void Player::OnCollisionStay(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Floor")) isSavePosition = true;
}

void Player::OnCollisionExit(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Floor")) isSavePosition = false;
}

// True means the hit landed and the monster lives, which the knock-back overload relies on. With
// hp 3, a hit of 2 leaves 1 and returns true; another 2 gives -1, plays the death and ends the
// level.
bool Player::TakeHit(int32_t powerHit, const std::string& nameEnemy) {
    RoomControll* room = Room();
    // The monster cannot die after a win.
    if (room && room->isWinOver) return false;
    hp -= powerHit;
    if (vibrations) vibrations->Draw();
    Debug::Log("Hit " + nameEnemy + " Damage" + std::to_string(powerHit));
    if (hp > 0) return true;
    if (animator) animator->SetBool("Die", true);
    if (room) {
        room->GameOver(nameEnemy);
    } else {
        Debug::LogWarning("Player: no room controller to end the level");
    }
    return false;
}

void Player::Hit(int32_t powerHit, const std::string& nameEnemy) {
    TakeHit(powerHit, nameEnemy);
}

void Player::Hit(int32_t powerHit, const Vector3& target, const std::string& nameEnemy) {
    if (!TakeHit(powerHit, nameEnemy)) return;
    // Points from the given target to the monster; a direction of (0.6, 0, 0.8) gives an impulse
    // of (9, 0, 12), with no upward part.
    const Vector3 d = VecMath::Normalized(transform().position() - target);
    if (_rigidbody)
        _rigidbody->AddForce({KnockBackImpulse * d.x, 0.f, KnockBackImpulse * d.z}, ForceMode::Impulse);
}

// Clearing isDown re-arms the fall check in Update, and a solid capsule lets the floor hold the
// monster again. With no saved position it stays where it is.
void Player::Revive() {
    CalculateHealth();
    if (!savePosition.empty()) {
        transform().SetPosition(savePosition.front());
        // The fall's speed would carry the monster straight back through the floor.
        if (_rigidbody) {
            _rigidbody->SetVelocity(Vec3::zero);
            _rigidbody->SetAngularVelocity(Vec3::zero);
        }
    }
    if (animator) animator->SetBool("Die", false);
    isDown = false;
    if (capsuleCollider) capsuleCollider->isTrigger = false;
}

void Player::FaceTarget() {
    if (!targetThrow) return;
    transform().SetRotation(YawTowards(transform().position(), targetThrow->transform().position()));
}

void Player::ActivateAbility_Ball() {
    RoomControll* room = Room();
    if (!room) {
        Debug::LogWarning("Player: no room controller to aim the ball");
        return;
    }
    // GetEnemy with a position falls back to the room's own transform when no opponent is left, so
    // the result can be dereferenced.
    targetThrow = &room->GetEnemy(transform().position())->gameObject();
    FaceTarget();
    if (animator) animator->transform().SetLocalRotation(QuatMath::identity);
    StartRoutine(ActivateBall());
}

// Aims again a frame later, since the first target may have moved or gone, and then shows the
// ball.
Routine Player::ActivateBall() {
    co_await NextFrame();
    if (RoomControll* room = Room()) {
        targetThrow = &room->GetEnemy(transform().position())->gameObject();
        FaceTarget();
        if (animator) animator->transform().SetLocalRotation(QuatMath::identity);
    }
    if (ball) {
        ball->SetActive(true);
    } else {
        Debug::LogWarning("Player: no ball to throw");
    }
}

void Player::ActivateAbility_Throw() {
    RoomControll* room = Room();
    if (!room) {
        Debug::LogWarning("Player: no room controller to aim the dash");
        return;
    }
    targetThrow = &room->GetEnemy(transform().position())->gameObject();
    FaceTarget();
    if (trail) trail->SetActive(true);
    isThrow = true;
}
