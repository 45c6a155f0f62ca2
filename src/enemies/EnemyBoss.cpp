/*
 * Drives the boss, whose model, health, skin and music all follow from the number of completed
 * levels. The static functions turn that count into a round and the round into each property, and
 * Start applies them once ChooseModel has fixed the model. Update then chases the monster and
 * calls Hit in range, or runs between room points at the last hit point. Damege handles blows and
 * starts the knock-back, during which the disabled agent marks the boss as flying and
 * OnCollisionEnter passes contacts on. The strike, the kick and the slow-down are routines that
 * share flags and timers with Update.
 */
#include "enemies/EnemyBoss.h"
#include "level/Room.h"

#include <algorithm>
#include <iterator>

#include "core/GameData.h"
#include "enemies/BarrelNuke.h"
#include "enemies/BarrelNukeTNT.h"
#include "enemies/Box.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyDefender.h"
#include "enemies/Ghost.h"
#include "enemies/LevelFeedback.h"
#include "enemies/TargetPointerLink.h"
#include "enemies/UnitSkin.h"
#include "level/AudioTimer.h"
#include "level/BackMusic.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/ui/ParticleSystem.h"

namespace {

// Boss model by boss model number: the monster it copies (its voice, death cry, theme and
// skins are that monster's).
constexpr int32_t kModelMonster[EnemyBoss::ModelCount] = {0, 2, 4, 6, 5};

// Leaves only the horizontal part, so a direction made from it ignores height differences.
Vector3 Flat(const Vector3& v) {
    return {v.x, 0.f, v.z};
}

}  // namespace

// Integer division makes a round last five levels: 3 completed levels give round 0, 4 give 1 and 9
// give 2. Negative counts are held at round 0.
int32_t EnemyBoss::BossRound(int32_t countCloseLevels) {
    return std::max(countCloseLevels + 1, 0) / 5;
}

// Rounds 3 and 4 trade models, and the other rounds go by the remainder: 5 gives model 0, and 8
// gives 3, as the trade applies to the first pass only. The double remainder keeps a negative
// round inside the model range.
int32_t EnemyBoss::ModelOfRound(int32_t round) {
    if (round == 3) return 4;
    if (round == 4) return 3;
    return ((round % ModelCount) + ModelCount) % ModelCount;
}

// Rounds outside the table use its nearest end, so round 2 has 7 health and every round from 5 on
// has 12.
int32_t EnemyBoss::HealthOfRound(int32_t round) {
    static constexpr int32_t kHealth[] = {12, 4, 7, 8, 10, 12};
    const int32_t last = static_cast<int32_t>(std::size(kHealth)) - 1;
    return kHealth[std::clamp(round, 0, last)];
}

// Returns -1 for a model number out of range, which SkinFor turns into skin 0.
int32_t EnemyBoss::MonsterOfModel(int32_t numBoss) {
    if (numBoss < 0 || numBoss >= ModelCount) return -1;
    return kModelMonster[numBoss];
}

int32_t EnemyBoss::SkinFor(int32_t numBoss, int32_t countCloseLevels) {
    // Round 5 is first reached at 24 completed levels, since (24 + 1) / 5 = 5; below that the boss
    // wears skin 0.
    if (BossRound(countCloseLevels) < SkinRound) return 0;
    const GameData& gd = *GameData::ins;
    const int32_t m = MonsterOfModel(numBoss);
    if (m < 0 || m >= static_cast<int32_t>(gd.kitSkinsMonsters.size())) {
        Debug::LogWarning("EnemyBoss: no skin order for monster " + std::to_string(m) + "; skin 0");
        return 0;
    }
    const std::vector<int32_t>& kit = gd.kitSkinsMonsters[static_cast<size_t>(m)].skins;
    // Counts 24 to 39 start at entry 0, 40 at entry 1 and 85 at entry 3. In an order of three
    // entries, that last start wraps to 0.
    int32_t p = std::max(countCloseLevels / 20 - 1, 0);
    Debug::Log("numSkin_KIT " + std::to_string(p));
    const int32_t n = static_cast<int32_t>(kit.size());
    // Must come before the remainder below, which would divide by zero on an empty order.
    if (n == 0) return 0;
    // A start past the end of a short order wraps round to its beginning, and every entry of
    // the order is tried once, so an unopened skin anywhere in it is found.
    p %= n;
    for (int32_t tries = 0; tries < n; ++tries) {
        const int32_t skin = kit[static_cast<size_t>(p)];
        if (!gd.IsOpenSkin(m, skin)) return skin;
        p = (p + 1) % n;
    }
    // Reached when the player has already opened every skin in the order.
    return 0;
}

void EnemyBoss::Start() {
    // Has to run first: the skin and music below depend on numBoss_, and the animator and ghost
    // used later are taken from the chosen model.
    ChooseModel();
    vibrations = LevelFeedback::FindVibrations("EnemyBoss \"" + name() + "\"");
    baseSpeed_ = BaseSpeed * (1.f + Helper::BonusSpeedEnemy(GameData::ins->GetLevelMonster()));
    if (navAgent)
        navAgent->speed = baseSpeed_;
    else
        Debug::LogError("EnemyBoss \"" + name() + "\" has no navigation agent");
    const int32_t count = GameData::ins->countCloseLevels;
    SetHealth(HealthOfRound(BossRound(count)));
    numSkin_ = SkinFor(numBoss_, count);
    if (numBoss_ < static_cast<int32_t>(boses.size()) && boses[static_cast<size_t>(numBoss_)]) {
        if (auto* skin = boses[static_cast<size_t>(numBoss_)]->GetComponent<UnitSkin>())
            skin->UpdateSkin(numSkin_);
    }
    BackMusic::ins->SetMusic(MonsterOfModel(numBoss_));
    if (emoji_fear) emoji_fear->SetActive(false);
}

void EnemyBoss::ChooseModel() {
    numBoss_ = ModelOfRound(BossRound(GameData::ins->countCloseLevels));
    // All models are hidden before one is shown, so whatever the scene left visible does not
    // matter.
    for (const Ref<GameObject>& model : boses)
        if (model) model->SetActive(false);
    if (numBoss_ >= static_cast<int32_t>(boses.size()) || !boses[static_cast<size_t>(numBoss_)]) {
        Debug::LogError("EnemyBoss \"" + name() + "\" has no model " + std::to_string(numBoss_));
    } else {
        GameObject& model = *boses[static_cast<size_t>(numBoss_)];
        model.SetActive(true);
        ghost = model.GetComponent<Ghost>();
        animator = model.GetComponent<Animator>();
    }
    // Published even when the model object is missing, so GameData matches the number used here.
    GameData::ins->numBoss = numBoss_;
}

void EnemyBoss::Activate() {
    isActivate = true;
    if (animator) animator->SetBool("Move", true);
    if (Player* monster = LevelPlayer()) SendAgentTo(monster->transform().position());
    CreateTargetPointer(gameObject(), ArrowSpecial::Boss);
}

bool EnemyBoss::IsKnockedBack() const {
    return navAgent && !navAgent->enabled();
}

void EnemyBoss::EnableAgent() {
    if (navAgent && !navAgent->enabled()) navAgent->SetEnabled(true);
}

// A request made while the agent is off is dropped; Update sends a new one once the boss is back
// on its feet.
void EnemyBoss::SendAgentTo(const Vector3& point) {
    if (!navAgent || !navAgent->enabled()) return;
    navAgent->ResetPath();
    navAgent->SetDestination(point);
}

void EnemyBoss::Update() {
    // Recovery is counted ahead of the activation and knock-back checks, so it goes on while the
    // boss is flying.
    if (isTired) {
        timerTired += Time::deltaTime();
        if (timerTired > TiredTime) {
            isTired = false;
            timerTired = 0.f;
        }
    }
    if (!isActivate) return;
    const float bodySpeed = _rigidbody ? VecMath::Magnitude(_rigidbody->velocity()) : 0.f;
    if (!kickPending_ && bodySpeed < KnockBackEndSpeed) EnableAgent();
    if (!navAgent || !navAgent->enabled()) return;
    Player* monster = LevelPlayer();
    if (GetHealth() > 1) {
        if (!monster) return;
        const Vector3 at = monster->transform().position();
        if (VecMath::Distance(transform().position(), at) < StrikeStartRange) {
            // Called on each frame spent in range; isTired is what limits it to one strike per
            // TiredTime.
            Hit();
            return;
        }
        SendAgentTo(at);
        return;
    }
    // One hit point left: run between navigation points.
    if (VecMath::Distance(transform().position(), targetPosition) < PointReachedDistance) {
        if (RoomControll* room = Room()) targetPosition = room->NewPosition(transform().position());
    }
    SendAgentTo(targetPosition);
}

// The 0.6 second wind-up is shorter than the 1 second of tiredness, so one strike is normally
// resolved before the next can start.
void EnemyBoss::Hit() {
    if (isTired) return;
    windingUp_ = true;
    StartRoutine(PlayHit());
    isTired = true;
}

Routine EnemyBoss::PlayHit() {
    co_await WaitForSeconds(WindUp);
    windingUp_ = false;
    Player* monster = LevelPlayer();
    if (!monster) co_return;
    // The monster escapes by being 3.2 or more away when the wind-up ends. A miss returns here,
    // before the animation, the damage and the sound.
    if (VecMath::Distance(transform().position(), monster->transform().position()) >= StrikeLandRange)
        co_return;
    if (animator) animator->SetTrigger("Hit");
    monster->Hit(StrikeDamage, transform().position(), KillerName);
    AudioTimer::ins->PlayMonsterBoss();
}

void EnemyBoss::OnDisable() {
    // Routines end with the component; a strike that never resolves must not look pending.
    windingUp_ = false;
    kickPending_ = false;
}

void EnemyBoss::Damege(int32_t value, bool isPlayer, const std::string& nameKiller) {
    if (!alive() || gameObject().destroyQueued()) return;
    if (Player* monster = LevelPlayer(); monster && monster->hp < 1) return;
    if (GetHealth() <= 0) return;

    // Remembers where the blow landed. At one hit point Update steers by this: a boss that flew
    // less than 2.2 from the spot draws a new point at once, while one thrown further first heads
    // back to it.
    targetPosition = transform().position();
    SetHealth(GetHealth() - value);
    if (isPlayer) LevelFeedback::PlayBoneCrack();
    if (blood) {
        blood->gameObject().SetActive(true);
        blood->Play(true);
    }
    // Shown at exactly one hit point, when Update switches from fighting to running. The icon
    // takes the local position of the current model's marker, if there is one.
    if (GetHealth() == 1 && emoji_fear) {
        if (numBoss_ < static_cast<int32_t>(emoji_Position.size()) &&
            emoji_Position[static_cast<size_t>(numBoss_)])
            emoji_fear->transform().SetLocalPosition(
                emoji_Position[static_cast<size_t>(numBoss_)]->transform().localPosition());
        emoji_fear->SetActive(true);
    }
    if (GetHealth() <= 0) {
        // Credited ahead of Die, which may end the room.
        if (RoomControll* room = Room()) room->AddCountKills(nameKiller);
        Die();
        return;
    }
    // Damage from other sources stops here: it hurts the boss but does not throw it.
    if (!isPlayer) return;
    // Knocked back: the agent lets go and the body flies, pushed a frame later.
    if (navAgent) navAgent->SetEnabled(false);
    if (_rigidbody) _rigidbody->isKinematic = false;
    // Holds off Update's speed test until the push has taken effect, because the body is still at
    // rest now.
    kickPending_ = true;
    StartRoutine(KickAttack());
}

Routine EnemyBoss::KickAttack() {
    co_await NextFrame();
    Debug::Log("Push!");
    Player* monster = LevelPlayer();
    if (_rigidbody && monster) {
        // Flattened before normalising, so the horizontal push keeps its full strength of 15 even
        // when the two stand at different heights.
        const Vector3 d = VecMath::Normalized(Flat(transform().position() - monster->transform().position()));
        _rigidbody->AddForce(Vector3(d.x * KnockBackImpulse, 0.f, d.z * KnockBackImpulse),
                             ForceMode::Impulse);
    }
    // One physics step applies the impulse; the next one sees the body moving.
    co_await WaitForFixedUpdate();
    co_await WaitForFixedUpdate();
    kickPending_ = false;
}

void EnemyBoss::Die() {
    AudioTimer::ins->PlayMonsterBossDie();
    LevelFeedback::Draw(vibrations);
    if (animator) animator->SetBool("Die", true);
    if (blood && animator) blood->transform().SetParent(&animator->transform());
    if (skul) {
        skul->SetActive(true);
        skul->transform().SetParent(nullptr);
    }
    if (_rigidbody) _rigidbody->isKinematic = true;
    // The boss object goes at the end of the frame; its agent must not walk it until then.
    if (navAgent) navAgent->SetEnabled(false);
    // This may end the room; the model is detached afterwards and plays its fall.
    if (RoomControll* room = Room()) room->EnemyDestroy(this);
    // Detached before Destroy, which would otherwise take the model along with the boss object.
    if (animator) animator->transform().SetParent(nullptr);
    if (ghost) ghost->Play();
    Destroy(&gameObject());
}

void EnemyBoss::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    // Only a boss flying from a blow reacts to what it hits, and it is never hurt by it.
    if (!navAgent || navAgent->enabled()) return;
    HitWhileFlying(*collision.gameObject);
}

// Only the other side is hurt here. No record of the pair is needed, because the flight handlers
// of Enemy and EnemyDefender have no branch for a boss and this one settles the contact alone.
void EnemyBoss::HitWhileFlying(GameObject& other) {
    if (other.CompareTag("Wall")) {
        if (Box* box = other.GetComponent<Box>()) box->DamageEnemy();
        LevelFeedback::PlayHitWall();
        EnableAgent();
        return;
    }
    if (!other.CompareTag("Enemy")) return;
    // References are gathered first, since the blows below can change the object being walked
    // through.
    std::vector<Ref<Component>> parts;
    for (auto& c : other.components()) parts.emplace_back(c.get());
    for (auto& ref : parts) {
        Component* c = ref.get();
        if (!c) continue;
        if (auto* box = dynamic_cast<Box*>(c)) {
            // A box tagged as an enemy does not end the flight, whereas one tagged as a wall does.
            box->DamageEnemy();
        } else if (auto* nuke = dynamic_cast<BarrelNuke*>(c)) {
            nuke->DamageEnemy();
            EnableAgent();
        } else if (auto* tnt = dynamic_cast<BarrelNukeTNT*>(c)) {
            tnt->DamageEnemy();
            EnableAgent();
        } else if (auto* enemy = dynamic_cast<Enemy*>(c)) {
            enemy->Damege(Enemy::CollisionDamage, false, DamageSource::Player);
            EnableAgent();
        } else if (auto* defender = dynamic_cast<EnemyDefender*>(c)) {
            defender->Damege(DamageSource::CollisionDamage, false, DamageSource::Player);
            EnableAgent();
        }
    }
}

void EnemyBoss::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("GreenPool")) return;
    // Checked before the refill, so re-entering a pool extends the running slow-down instead of
    // starting another.
    if (timerSlow <= 0.f) SlowMotion();
    timerSlow = Enemy::SlowDuration;
}

// Callers should make sure timerSlow has run out, because two routines would both subtract from
// the one timer and halve the slow-down.
void EnemyBoss::SlowMotion() {
    StartRoutine(SlowMotionRoutine());
}

Routine EnemyBoss::SlowMotionRoutine() {
    timerSlow = Enemy::SlowDuration;
    if (animator) animator->speed = Enemy::SlowAnimatorSpeed;
    if (slowAura) slowAura->SetActive(true);
    if (navAgent) navAgent->speed = baseSpeed_ * speedSlow;
    // OnTriggerEnter can raise the timer while this loop runs, which is how a slow-down gets
    // longer.
    while (timerSlow > 0.f) {
        timerSlow -= Time::deltaTime();
        co_await NextFrame();
    }
    if (slowAura) slowAura->SetActive(false);
    if (animator) animator->speed = 1.f;
    if (navAgent) navAgent->speed = baseSpeed_;
}
