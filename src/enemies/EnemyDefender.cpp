/*
 * Runs the defender, an enemy that walks up to the monster, stops, shoots and moves to another
 * point. Update chooses between standing, walking and recovering from a knock-back; Hit starts the
 * shot and PlayHit finishes it, with isStop holding Update off in between. Damege takes health and
 * either begins a knock-back or ends in Die. As long as the agent is disabled the defender counts
 * as flying, and its contacts with other enemies go through BumpLedger so that a pair is settled
 * once.
 */
#include "enemies/EnemyDefender.h"
#include "level/Room.h"

#include <cmath>

#include "core/GameData.h"
#include "enemies/BarrelNuke.h"
#include "enemies/BarrelNukeTNT.h"
#include "enemies/Box.h"
#include "enemies/Bullet.h"
#include "enemies/BumpLedger.h"
#include "enemies/Enemy.h"
#include "enemies/Ghost.h"
#include "enemies/LevelFeedback.h"
#include "enemies/RagdollControll.h"
#include "enemies/TargetPointerLink.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/ui/ParticleSystem.h"

namespace {

void SetAll(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (auto& o : objects)
        if (o) o->SetActive(active);
}

// Gives a zero vector when there is no monster, so a kick then adds no push.
Vector3 AwayFromMonster(const Vector3& from) {
    Player* monster = LevelPlayer();
    if (!monster) return Vec3::zero;
    return VecMath::Normalized(from - monster->transform().position());
}

}  // namespace

void EnemyDefender::Start() {
    if (ragdollControll) {
        ragdollControll->StartControll(nullptr);
        ragdollControll->Disable();
    }
    SetAll(emoji, false);
    vibrations = LevelFeedback::FindVibrations("EnemyDefender \"" + name() + "\"");
    const int32_t level = GameData::ins->GetLevelMonster();
    baseSpeed_ = BaseSpeed * (1.f + Helper::BonusSpeedEnemy(level));
    if (navAgent)
        navAgent->speed = baseSpeed_ * WalkFactor;
    else
        Debug::LogError("EnemyDefender \"" + name() + "\" has no navigation agent");
    // One more than the level's enemy health, so a value of 3 becomes 4.
    SetHealth(Helper::HealthEnemy(level) + 1);
}

void EnemyDefender::Activate() {
    isActivate = true;
    if (animator) animator->SetBool("Move", true);
    if (Player* monster = LevelPlayer()) SendAgentTo(monster->transform().position());
    CreateTargetPointer(gameObject(), ArrowSpecial::Defender);
}

bool EnemyDefender::IsKnockedBack() const {
    return navAgent && !navAgent->enabled();
}

void EnemyDefender::EnableAgent() {
    if (navAgent && !navAgent->enabled()) navAgent->SetEnabled(true);
}

// Ignored while the agent is off, so a caller that wants the defender to move after a knock-back
// must enable the agent first.
void EnemyDefender::SendAgentTo(const Vector3& point) {
    if (!navAgent || !navAgent->enabled()) return;
    navAgent->ResetPath();
    navAgent->SetDestination(point);
}

void EnemyDefender::Update() {
    if (isTired) {
        timerTired += Time::deltaTime();
        if (timerTired > TiredTime) {
            isTired = false;
            timerTired = 0.f;
        }
    }
    Player* monster = LevelPlayer();
    // Takes precedence over walking and over knock-back recovery: until isStop is cleared, Update
    // does nothing but turn the defender.
    if (isStop) {
        // Standing to shoot: it only turns to face the monster, upright.
        if (monster) {
            const Vector3 d = monster->transform().position() - transform().position();
            // Directly above or below there is no horizontal direction to face, so the rotation is
            // kept. Otherwise the angle is measured from +z towards +x: a monster on the +x side
            // gives 90 degrees.
            if (d.x != 0.f || d.z != 0.f)
                transform().SetRotation(QuatMath::Euler(0.f, std::atan2(d.x, d.z) * Mathf::Rad2Deg, 0.f));
        }
        return;
    }
    if (!isActivate || !navAgent) return;
    if (navAgent->enabled()) {
        if (animator) animator->SetBool("Move", true);
        // While tired it requests no new route, which leaves it walking to the room point that
        // PlayHit chose after the shot.
        if (isTired || !monster) return;
        const Vector3 at = monster->transform().position();
        if (VecMath::Distance(transform().position(), at) < ShootRange) {
            Hit();
            return;
        }
        SendAgentTo(at);
        return;
    }
    // Knocked back: it walks again once its body has nearly stopped, back to where it was hit.
    const float bodySpeed = _rigidbody ? VecMath::Magnitude(_rigidbody->velocity()) : 0.f;
    // The body is still at rest just after a hit, so its speed is trusted only when the kick
    // routine has finished.
    if (!kickPending_ && bodySpeed < KnockBackEndSpeed) {
        EnableAgent();
        SendAgentTo(targetPosition);
    }
}

// Halts the agent without disabling it, because a disabled agent would read as a knock-back.
// isTired prevents a second shot, and isStop makes Update stand and aim.
void EnemyDefender::Hit() {
    if (isTired) return;
    if (animator) animator->SetBool("Move", false);
    if (navAgent) navAgent->isStopped = true;
    windingUp_ = true;
    StartRoutine(PlayHit());
    isTired = true;
    isStop = true;
}

Routine EnemyDefender::PlayHit() {
    co_await WaitForSeconds(WindUp);
    windingUp_ = false;
    Player* monster = LevelPlayer();
    // The range is tested again after the wind-up. A monster that has left it is not shot at, but
    // the defender still stands out the rest of the pause.
    if (monster && VecMath::Distance(transform().position(), monster->transform().position()) < ShootRange) {
        // Without a shooting point the bullet starts from the defender's own position and
        // rotation.
        const Transform& from = pointShoot ? pointShoot->transform() : transform();
        if (GameObject* shot = Instantiate(bulletShoot, from.position(), from.rotation())) {
            if (auto* bullet = shot->GetComponent<Bullet>())
                bullet->Build(&monster->gameObject(), this);
            else
                Debug::LogError("EnemyDefender \"" + name() + "\": its bullet template has no Bullet");
            lastBullet_ = shot;
        }
        if (animator) animator->SetTrigger("Hit");
        if (audioShoot) audioShoot->Play();
    }
    co_await WaitForSeconds(StandAfterShot);
    isStop = false;
    // The halt flag stays with the agent through new destinations; walking on to the
    // navigation point needs it cleared.
    if (navAgent) navAgent->isStopped = false;
    // If the defender was knocked back meanwhile, this request is dropped and Update later sends
    // it to targetPosition instead.
    if (RoomControll* room = Room()) SendAgentTo(room->NewPosition(transform().position()));
}

void EnemyDefender::OnDisable() {
    // The shot and kick routines end with the component and can no longer clear these flags
    // themselves.
    windingUp_ = false;
    kickPending_ = false;
    // A shot cut short must not leave the defender rooted when it is enabled again.
    isStop = false;
    if (navAgent) navAgent->isStopped = false;
}

// Ignores blows after death or once the monster has no hit points. The health check also stops a
// second contact in the same step from running Die again.
void EnemyDefender::Damege(int32_t value, bool isPlayer, const std::string& nameKiller) {
    if (!alive() || gameObject().destroyQueued()) return;
    if (Player* monster = LevelPlayer(); monster && monster->hp < 1) return;
    if (GetHealth() <= 0) return;

    // Update walks the defender back to this spot when the knock-back is over.
    targetPosition = transform().position();
    SetHealth(GetHealth() - value);
    if (blood) blood->gameObject().SetActive(true);
    if (isPlayer) LevelFeedback::PlayBoneCrack();
    if (blood) blood->Play(true);

    if (GetHealth() <= 0) {
        // Counted before Die, because reporting the death may end the room.
        if (RoomControll* room = Room()) room->AddCountKills(nameKiller);
        Die(isPlayer);
        return;
    }
    // Only the player's blows throw the defender; collision damage ends here.
    if (!isPlayer) return;
    if (navAgent) navAgent->SetEnabled(false);
    if (_rigidbody) _rigidbody->isKinematic = false;
    // Set before the routine starts, so that Update cannot mistake the resting body for one that
    // has finished flying.
    kickPending_ = true;
    StartRoutine(KickAttack());
}

Routine EnemyDefender::KickAttack() {
    co_await NextFrame();
    Debug::Log("Push!");
    const Vector3 d = AwayFromMonster(transform().position());
    if (_rigidbody)
        _rigidbody->AddForce(Vector3(d.x * KnockBackImpulse, 0.f, d.z * KnockBackImpulse),
                             ForceMode::Impulse);
    // The first step applies the impulse and the second sees the body moving. Clearing the flag
    // earlier would let Update read a speed near zero and cancel the knock-back.
    co_await WaitForFixedUpdate();
    co_await WaitForFixedUpdate();
    kickPending_ = false;
}

void EnemyDefender::Die(bool isPlayer) {
    LevelFeedback::Draw(vibrations);
    if (animator) animator->SetBool("Die", true);
    LevelFeedback::PlayEnemy();
    // The blood goes with the model and the skul object stands alone, so both outlive the
    // deactivation at the end.
    if (blood && animator) blood->transform().SetParent(&animator->transform());
    if (skul) {
        skul->SetActive(true);
        skul->transform().SetParent(nullptr);
    }
    if (ragdollControll) ragdollControll->Enable();
    // The monster is checked here as well, because a zero direction would still leave the upward
    // part of the impulse.
    if (ragdollControll && ragdollControll->TargetRigidbody() && isPlayer && LevelPlayer()) {
        const Vector3 d = AwayFromMonster(transform().position());
        ragdollControll->TargetRigidbody()->AddForce(
            Vector3(d.x * DeathImpulseHorizontal, DeathImpulseUp, d.z * DeathImpulseHorizontal),
            ForceMode::Impulse);
    }
    if (_rigidbody) _rigidbody->isKinematic = true;
    if (RoomControll* room = Room()) room->EnemyDestroy(this);
    if (animator) {
        // Switched off so that the ragdoll, not the animation, moves the detached model.
        animator->SetEnabled(false);
        animator->transform().SetParent(nullptr);
    }
    if (ghost) ghost->Play();
    if (znak) znak->SetActive(false);
    // Comes last, since it also ends the running routines: a shot still winding up is never fired.
    gameObject().SetActive(false);
}

void EnemyDefender::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    GameObject& other = *collision.gameObject;
    if (other.CompareTag("ragdoll")) {
        LevelFeedback::PlayHitWall();
        Damege(CollisionDamage, false, DamageSource::Player);
    }
    // Walking defenders ignore walls, barrels and other enemies; only the ragdoll contact above
    // reaches them.
    if (navAgent && navAgent->enabled()) return;
    HitWhileFlying(other);
}

void EnemyDefender::HitWhileFlying(GameObject& other) {
    if (other.CompareTag("Wall")) {
        if (Box* box = other.GetComponent<Box>()) box->DamageEnemy();
        LevelFeedback::PlayHitWall();
        Damege(CollisionDamage, false, DamageSource::Player);
        EnableAgent();
    }
    if (!other.CompareTag("Enemy")) return;
    std::vector<Ref<Component>> parts;
    for (auto& c : other.components()) parts.emplace_back(c.get());
    for (auto& ref : parts) {
        Component* c = ref.get();
        if (!c) continue;
        if (auto* box = dynamic_cast<Box*>(c)) {
            box->DamageEnemy();
        } else if (auto* nuke = dynamic_cast<BarrelNuke*>(c)) {
            nuke->DamageEnemy();
            // The nuke barrel costs the flyer 1 health, while the TNT branch below only ends its
            // flight.
            Damege(CollisionDamage, false, DamageSource::Player);
            EnableAgent();
        } else if (auto* tnt = dynamic_cast<BarrelNukeTNT*>(c)) {
            tnt->DamageEnemy();
            EnableAgent();
        } else if (dynamic_cast<Enemy*>(c) || dynamic_cast<EnemyDefender*>(c)) {
            auto* enemy = static_cast<IEnemy*>(dynamic_cast<IEnemy*>(c));
            // Enemy reports its contacts with defenders to the same ledger, so whichever side is
            // called first deals the damage and each loses 1, not 2.
            if (BumpLedger::FirstReport(*this, *enemy)) {
                enemy->Damege(CollisionDamage, false, DamageSource::Player);
                Damege(CollisionDamage, false, DamageSource::Player);
            }
            EnableAgent();
        }
    }
}

void EnemyDefender::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("GreenPool")) return;
    // Starts a routine only when none is counting down; otherwise the refill below prolongs the
    // current one.
    if (timerSlow <= 0.f) SlowMotion();
    timerSlow = SlowDuration;
}

void EnemyDefender::SlowMotion() {
    StartRoutine(SlowMotionRoutine());
}

void EnemyDefender::DisableEmoji() {
    SetAll(emoji, false);
}

Routine EnemyDefender::SlowMotionRoutine() {
    // Set here too, so a direct call to SlowMotion lasts the full time without a pool.
    timerSlow = SlowDuration;
    if (!emoji.empty()) {
        const Ref<GameObject>& icon = emoji[Random::Range(0, static_cast<int>(emoji.size()))];
        if (icon) icon->SetActive(true);
    }
    if (animator) animator->speed = SlowAnimatorSpeed;
    if (slowAura) slowAura->SetActive(true);
    // Slowed and recovered speeds leave out the walk factor of the start-up.
    if (navAgent) navAgent->speed = baseSpeed_ * speedSlow;
    // The timer is a member, so entering another pool during the loop keeps it going.
    while (timerSlow > 0.f) {
        timerSlow -= Time::deltaTime();
        co_await NextFrame();
    }
    if (slowAura) slowAura->SetActive(false);
    if (animator) animator->speed = 1.f;
    if (navAgent) navAgent->speed = baseSpeed_;
    // Clears the whole list, as the routine does not keep which icon it picked.
    DisableEmoji();
}
