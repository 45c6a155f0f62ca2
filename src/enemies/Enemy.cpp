/*
 * Runs the common enemy from spawn to death, with the navigation agent's enabled flag doubling as
 * the mark of being on its feet or flying. Start scales speed and health to the selected monster's
 * level, and Activate and Update keep the agent moving between room points. Health is lost through
 * Damege, which sends a survivor of a player's blow into KnockBack and Kick, or a dead one into
 * Die. While the agent is off, contacts go through HitWhileFlying, which calls Damege again on
 * this enemy and its neighbours. Kick and Update cooperate through kickPending_, and the slow-down
 * runs independently on timerSlow.
 */
#include "enemies/Enemy.h"
#include "level/Room.h"

#include "core/GameData.h"
#include "enemies/BarrelNuke.h"
#include "enemies/BarrelNukeTNT.h"
#include "enemies/Box.h"
#include "enemies/BumpLedger.h"
#include "enemies/EnemyDefender.h"
#include "enemies/Ghost.h"
#include "enemies/LevelFeedback.h"
#include "enemies/RagdollControll.h"
#include "enemies/TargetPointerLink.h"
#include "level/Player.h"
#include "level/RoomControll.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/ui/ParticleSystem.h"

namespace {
Player* Monster() {
    return LevelPlayer();
}

int32_t MonsterLevel() {
    return GameData::ins->GetLevelMonster();
}

// Stamps a contact with the physics step it happened in, so two callbacks for one bump carry the
// same number. Without an engine it returns 0, which still differs from the initial lastBumpStep_
// of -1.
long PhysicsStep() {
    Engine* e = Engine::Current();
    return e ? e->routines().fixedStepCount() : 0;
}

void SetAll(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (auto& o : objects)
        if (o) o->SetActive(active);
}
}  // namespace

// Speed is the base times one plus the level's bonus: a bonus of 0.25 gives 4 x 1.25 = 5. The
// result is kept in baseSpeed_ because SlowMotion needs it to restore the agent.
void Enemy::Start() {
    SetAll(emoji, false);
    vibrations = LevelFeedback::FindVibrations("Enemy \"" + name() + "\"");
    if (ragdollControll) ragdollControll->Disable();
    const int32_t level = MonsterLevel();
    baseSpeed_ = BaseSpeed * (1.f + Helper::BonusSpeedEnemy(level));
    if (navAgent) {
        navAgent->speed = baseSpeed_;
    } else {
        Debug::LogError("Enemy \"" + name() + "\" has no navigation agent");
        if (savePosition) {
            Vector3 p = savePosition->transform().position();
            // X and z are drawn separately, so the point falls in a 14 by 14 square centred on
            // savePosition, at the enemy's own height.
            targetPosition = Vector3(p.x + Random::Range(-SavePositionSpread, SavePositionSpread),
                                     transform().position().y,
                                     p.z + Random::Range(-SavePositionSpread, SavePositionSpread));
        }
    }
    // A fat enemy has double health: a level value of 3 becomes 6.
    SetHealth(Helper::HealthEnemy(level) * (isFat ? 2 : 1));
}

void Enemy::Activate() {
    isActivate = true;
    if (animator) animator->SetBool("Move", true);
    if (navAgent) {
        // Without a room the agent is sent to whatever targetPosition already holds.
        if (RoomControll* room = Room()) targetPosition = room->NewPosition(transform().position());
        navAgent->SetDestination(targetPosition);
    }
    CreateTargetPointer(gameObject(), ArrowSpecial::Enemy);
}

void Enemy::Update() {
    const float bodySpeed = _rigidbody ? VecMath::Magnitude(_rigidbody->velocity()) : 0.f;
    // Runs before the agent check below, since this is what ends a knock-back that hit nothing. A
    // missing body counts as speed 0, so then only kickPending_ delays the agent's return.
    if (!kickPending_ && bodySpeed < KnockBackEndSpeed) EnableAgent();
    if (!isActivate || !navAgent || !navAgent->enabled()) return;
    if (VecMath::Distance(transform().position(), targetPosition) < PointReachedDistance) {
        if (RoomControll* room = Room()) targetPosition = room->NewPosition(transform().position());
        navAgent->SetDestination(targetPosition);
    }
    // The route is requested again every frame, so an agent just switched back on after a
    // knock-back resumes roaming without a separate call.
    navAgent->ResetPath();
    navAgent->SetDestination(targetPosition);
}

// Disabling ends the kick routine; a kick that will never land must not hold the agent off.
void Enemy::OnDisable() {
    kickPending_ = false;
}

bool Enemy::IsKnockedBack() const {
    return navAgent && !navAgent->enabled();
}

// Does nothing when the agent is already on, which lets Update and each collision branch call it
// freely.
void Enemy::EnableAgent() {
    if (navAgent && !navAgent->enabled()) navAgent->SetEnabled(true);
}

void Enemy::AddUnitModule(Rigidbody* _rb, Animator* _animator) {
    rb = _rb;
    animator = _animator;
}

// Blows are ignored once this enemy is dead or queued for destruction, or once the monster has no
// hit points left. The health test keeps Die from running twice when several contacts arrive
// together.
void Enemy::Damege(int32_t value, bool isPlayer, const std::string& nameKiller) {
    if (!alive() || gameObject().destroyQueued()) return;
    if (Player* monster = Monster(); monster && monster->hp < 1) return;
    if (GetHealth() <= 0) return;

    SetHealth(GetHealth() - value);
    if (blood) {
        blood->gameObject().SetActive(true);
        if (isPlayer) LevelFeedback::PlayBoneCrack();
        blood->Play(true);
    } else if (isPlayer) {
        LevelFeedback::PlayBoneCrack();
    }

    if (GetHealth() <= 0) {
        // The kill is credited before Die, because Die reports to the room and may end it.
        if (RoomControll* room = Room()) room->AddCountKills(nameKiller);
        Die(isPlayer);
    } else if (isPlayer) {
        // Collision damage arrives with isPlayer false, so an enemy hurt by a wall is not kicked a
        // second time.
        KnockBack();
    }
}

void Enemy::Die(bool isPlayer) {
    LevelFeedback::Draw(vibrations);
    LevelFeedback::PlayEnemy();
    // Effects and model are moved out of this object's hierarchy during death, because
    // deactivating it at the end would hide its children too.
    if (blood && animator) blood->transform().SetParent(&animator->transform());
    if (skul) {
        skul->SetActive(true);
        skul->transform().SetParent(nullptr);
    }
    if (ragdollControll) ragdollControll->Enable();
    Player* monster = Monster();
    // Only a kill by the player throws the ragdoll. With the monster directly on the -x side, the
    // direction is (1, 0, 0) and the impulse (275, 27.5, 0).
    if (ragdollControll && ragdollControll->TargetRigidbody() && isPlayer && monster) {
        Vector3 d = VecMath::Normalized(transform().position() - monster->transform().position());
        ragdollControll->TargetRigidbody()->AddForce(
            Vector3(d.x * DeathImpulseHorizontal, DeathImpulseUp, d.z * DeathImpulseHorizontal),
            ForceMode::Impulse);
    }
    if (_rigidbody) _rigidbody->isKinematic = true;
    // This may end the room; the body is detached afterwards, as the debrief expects.
    if (RoomControll* room = Room()) room->EnemyDestroy(this);
    if (animator) {
        // With the animator off, the ragdoll's physics poses the model instead of the animation.
        animator->SetEnabled(false);
        animator->transform().SetParent(nullptr);
    }
    if (rb) rb->AddForce(transform().up() * power, ForceMode::Force);
    if (ghost) ghost->Play();
    gameObject().SetActive(false);
}

// The agent lets go before the body becomes dynamic, so the two do not both steer it. kickPending_
// is set at once because the body is still at rest, and Update would otherwise switch the agent
// straight back on.
void Enemy::KnockBack() {
    if (navAgent) navAgent->SetEnabled(false);
    if (_rigidbody) _rigidbody->isKinematic = false;
    kickPending_ = true;
    StartRoutine(Kick());
}

Routine Enemy::Kick() {
    co_await NextFrame();
    Debug::Log("Push!");
    Player* monster = Monster();
    if (_rigidbody && monster) {
        // Height takes part in the normalising and is then dropped, so a level difference weakens
        // the push: a direction of (0.6, 0.8, 0) gives 15 instead of 25.
        Vector3 d = VecMath::Normalized(transform().position() - monster->transform().position());
        _rigidbody->AddForce(Vector3(d.x * KnockBackImpulse, 0.f, d.z * KnockBackImpulse),
                             ForceMode::Impulse);
    }
    // One physics step applies the impulse; the next one sees the body moving.
    co_await WaitForFixedUpdate();
    co_await WaitForFixedUpdate();
    kickPending_ = false;
}

// A ragdoll hurts the enemy whether it is walking or flying; the other contacts matter only in
// flight.
void Enemy::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    GameObject& other = *collision.gameObject;
    if (other.CompareTag("ragdoll")) {
        LevelFeedback::PlayHitWall();
        Damege(CollisionDamage, false, DamageSource::Player);
    }
    if (navAgent && navAgent->enabled()) return;
    HitWhileFlying(other);
}

void Enemy::HitWhileFlying(GameObject& other) {
    if (other.CompareTag("Wall")) {
        if (Box* box = other.GetComponent<Box>()) box->DamageEnemy();
        LevelFeedback::PlayHitWall();
        Damege(CollisionDamage, false, DamageSource::Player);
        EnableAgent();
    }
    if (!other.CompareTag("Enemy")) return;
    // Copied first: the blows below can kill and deactivate either side.
    std::vector<Component*> parts;
    for (auto& c : other.components()) parts.push_back(c.get());
    std::vector<Ref<Component>> refs(parts.begin(), parts.end());
    for (auto& ref : refs) {
        Component* c = ref.get();
        if (!c) continue;
        if (auto* box = dynamic_cast<Box*>(c)) {
            box->DamageEnemy();
        } else if (auto* nuke = dynamic_cast<BarrelNuke*>(c)) {
            nuke->DamageEnemy();
            Damege(CollisionDamage, false, DamageSource::Player);
            EnableAgent();
        } else if (auto* tnt = dynamic_cast<BarrelNukeTNT*>(c)) {
            // Unlike the nuke barrel above, this one takes no health from the flyer directly; it
            // only ends the flight.
            tnt->DamageEnemy();
            EnableAgent();
        } else if (auto* enemy = dynamic_cast<Enemy*>(c)) {
            // When both enemies are flying, both hear the contact; the first one settles
            // it for the pair, so each loses 1, not 2.
            if (!SettledWith(*enemy)) {
                // The mark goes on the other enemy, before any damage, because its own callback is
                // the one that must find the contact settled. If A reports first in step 120, B
                // holds (A, 120) and skips its turn.
                enemy->lastBumped_ = this;
                enemy->lastBumpStep_ = PhysicsStep();
                enemy->Damege(CollisionDamage, false, DamageSource::Player);
                Damege(CollisionDamage, false, DamageSource::Player);
            }
            EnableAgent();
        } else if (auto* defender = dynamic_cast<EnemyDefender*>(c)) {
            // A flying defender hears the same contact; the pair is settled once.
            if (BumpLedger::FirstReport(*this, *defender)) {
                defender->Damege(CollisionDamage, false, DamageSource::Player);
                Damege(CollisionDamage, false, DamageSource::Player);
            }
            EnableAgent();
        }
    }
}

// Both partner and step must match, so a later bump between the same two enemies counts afresh.
bool Enemy::SettledWith(const IEnemy& other) const {
    return lastBumped_.get() == &other && lastBumpStep_ == PhysicsStep();
}

void Enemy::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("GreenPool")) return;
    // Tested before the timer is refilled: a pool entered with 3 seconds left only raises the
    // timer to 5, and the running routine carries on.
    if (timerSlow <= 0.f) StartRoutine(SlowMotion());
    timerSlow = SlowDuration;
}

Routine Enemy::SlowMotion() {
    timerSlow = SlowDuration;
    if (!emoji.empty()) {
        const Ref<GameObject>& icon = emoji[Random::Range(0, static_cast<int>(emoji.size()))];
        if (icon) icon->SetActive(true);
    }
    if (animator) animator->speed = SlowAnimatorSpeed;
    if (slowAura) slowAura->SetActive(true);
    // Computed from baseSpeed_ rather than the agent's current speed, so repeated slow-downs do
    // not compound.
    if (navAgent) navAgent->speed = baseSpeed_ * speedSlow;
    while (timerSlow > 0.f) {
        timerSlow -= Time::deltaTime();
        co_await NextFrame();
    }
    if (slowAura) slowAura->SetActive(false);
    if (animator) animator->speed = 1.f;
    if (navAgent) navAgent->speed = baseSpeed_;
    // The chosen icon is not remembered, so all of them are hidden.
    SetAll(emoji, false);
}
