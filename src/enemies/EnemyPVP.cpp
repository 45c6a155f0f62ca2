/*
 * Runs a computer-driven arena opponent from model choice to death. SetNumMonster turns a list
 * number into a model, whose animator and ghost the other methods then use, and Activate picks the
 * first target and sets it walking. From then on Update steers toward the target and calls Hit
 * within strike range, and PlayHit settles who is struck and when the target changes. Damege hands
 * the transform from the navigation agent to the physics body for a push, and Update hands it back
 * once the body is slow. isTired and kickPending_ tie these frame checks to the routines that run
 * across frames.
 */
#include "enemies/EnemyPVP.h"
#include "level/Room.h"

#include "core/GameData.h"
#include "enemies/BarrelNuke.h"
#include "enemies/BarrelNukeTNT.h"
#include "enemies/Box.h"
#include "enemies/Ghost.h"
#include "enemies/LevelFeedback.h"
#include "enemies/TargetPointerLink.h"
#include "enemies/UnitSkin.h"
#include "level/AudioTimer.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/ui/ParticleSystem.h"

namespace {

// Null when the selected index lies outside the unit list. Start then counts each upgrade level as
// 0, and BuildPVPUnit leaves the model's skin alone.
const PlayerUnit* SelectedUnit() {
    const GameData& gd = *GameData::ins;
    if (gd.selectUnit < 0 || gd.selectUnit >= static_cast<int32_t>(gd.playerUnits.size())) return nullptr;
    return &gd.playerUnits[static_cast<size_t>(gd.selectUnit)];
}

// A level without a monster counts the same as a dead one.
bool MonsterAlive() {
    Player* monster = LevelPlayer();
    return monster && monster->hp > 0;
}

}  // namespace

// Folds a running number into a back-and-forth index with a period of 2 * (models - 1). With 4
// models the period is 6, so number 5 gives 6 - 5 = 1 and number 6 starts again at 0. A negative
// number, or fewer than two models, gives 0, which also keeps the remainder from dividing by zero.
int32_t EnemyPVP::PingPong(int32_t num, int32_t models) {
    const int32_t last = models - 1;
    if (last <= 0 || num < 0) return 0;
    const int32_t t = num % (2 * last);
    return t <= last ? t : 2 * last - t;
}

void EnemyPVP::SetInfoUnit(const PlayerInfo& playerInfo) {
    m_playerInfo = playerInfo;
    if (RoomControll* room = Room()) room->AddCountKills(playerInfo);
}

void EnemyPVP::SetNumMonster(int32_t num) {
    numPvpMonster = PingPong(num, static_cast<int32_t>(boses.size()));
    Debug::Log("Activate " + std::to_string(num) + " numPvpMonster " + std::to_string(numPvpMonster));
    BuildPVPUnit(numPvpMonster);
}

// Switches every model off before checking the number, so at most one is left showing, and a
// number without a model leaves none. Animator and ghost come from the chosen model, so Activate,
// PlayHit and Die rely on this having run.
void EnemyPVP::BuildPVPUnit(int32_t numUnit) {
    Debug::Log("BuildPVPUnit " + std::to_string(numUnit));
    for (const Ref<GameObject>& model : boses)
        if (model) model->SetActive(false);
    if (numUnit < 0 || numUnit >= static_cast<int32_t>(boses.size()) ||
        !boses[static_cast<size_t>(numUnit)]) {
        Debug::LogError("EnemyPVP \"" + name() + "\" has no model " + std::to_string(numUnit));
        return;
    }
    GameObject& model = *boses[static_cast<size_t>(numUnit)];
    model.SetActive(true);
    ghost = model.GetComponent<Ghost>();
    animator = model.GetComponent<Animator>();
    UnitSkin* skin = model.GetComponent<UnitSkin>();
    if (!skin) return;
    const GameData& gd = *GameData::ins;
    if (numUnit != gd.selectUnit) {
        skin->UpdateRundomSkin();
        return;
    }
    // The player's own monster never faces itself in the player's own skin.
    const int32_t count = gd.CountSkinsMonstaer();
    const PlayerUnit* unit = SelectedUnit();
    // With a single skin numbered 0 the redraw below could never find a different one and would
    // loop forever.
    if (count < 2 || !unit) return;
    int32_t pick = unit->numSkin;
    while (pick == unit->numSkin) pick = Random::Range(0, count);
    skin->UpdateSkin(pick);
}

// Takes strength from the selected unit's upgrade levels. Damage is the level plus one, and each
// speed level adds one percent: level 20 gives 1.2 * 5 = 6. Health adds the unit's level and the
// monster's own bonus to the common starting value.
void EnemyPVP::Start() {
    const PlayerUnit* unit = SelectedUnit();
    _Damage = (unit ? unit->damage_level : 0) + 1;
    vibrations = LevelFeedback::FindVibrations("EnemyPVP \"" + name() + "\"");
    const float speed = (0.01f * static_cast<float>(unit ? unit->speed_level : 0) + 1.f) * BaseSpeed;
    if (navAgent)
        navAgent->speed = speed;
    else
        Debug::LogError("EnemyPVP \"" + name() + "\" has no navigation agent");
    const Player* monster = LevelPlayer();
    SetHealth(GameData::ins->startHPMonster + (unit ? unit->health_level : 0) +
              (monster ? monster->upHp : 0));
}

// Draws 0 to 85 choose from the room's list, and 86 to 99 choose the monster. A dead or absent
// monster sends every draw to the list. When the list holds fewer than two enemies that branch
// keeps the current target.
void EnemyPVP::FindTarget() {
    const int r = Random::Range(0, 100);
    Player* monster = LevelPlayer();
    if (r < OpponentBelow || !MonsterAlive()) {
        RoomControll* room = Room();
        if (room && room->enemies.size() > 1) {
            const Ref<IEnemy>& pick =
                room->enemies[static_cast<size_t>(Random::Range(0, static_cast<int>(room->enemies.size())))];
            target = pick ? &pick->gameObject() : nullptr;
        }
    } else {
        target = monster ? &monster->gameObject() : nullptr;
    }
    // The list can include this opponent itself. Dropping that pick leaves no target, and Update
    // draws again on a later frame.
    if (target.get() == &gameObject()) target.reset();
}

void EnemyPVP::Activate() {
    isActivate = true;
    FindTarget();
    if (navAgent && target) navAgent->SetDestination(target->transform().position());
    CreateTargetPointer(gameObject(), ArrowSpecial::Boss);
    if (animator) animator->SetBool("Move", true);
}

// Settling comes before the activation check, so a body pushed while still inactive also gets its
// agent back. kickPending_ holds settling off while a push is being prepared, since a body that
// has not moved yet would already pass as slow.
void EnemyPVP::Update() {
    // A push from a hit is carried by the body until it slows; the agent walks it after that.
    if (_rigidbody && !_rigidbody->isKinematic && !kickPending_ &&
        VecMath::Magnitude(_rigidbody->velocity()) < SettleSpeed) {
        _rigidbody->isKinematic = true;
        if (navAgent) navAgent->SetEnabled(true);
    }
    if (!isActivate) return;
    if (target) {
        const Vector3 at = target->transform().position();
        // The agent is disabled during a push, so the destination is refreshed only once it is
        // back on.
        if (navAgent && navAgent->enabled()) navAgent->SetDestination(at);
        if (VecMath::Distance(transform().position(), at) < StrikeRange && GetHealth() > 0) Hit();
    } else {
        FindTarget();
    }
    timerRnd += Time::deltaTime();
    if (timerRnd >= RetargetInterval) {
        // Draws 81 to 99 pass, so about one check in five sends the opponent to the navigation
        // point farthest from it. The timer restarts whatever the draw.
        if (Random::Range(0, 100) > RetargetAbove) {
            if (RoomControll* room = Room())
                if (Transform* point = room->FarthestPoint(transform().position()))
                    target = &point->gameObject();
        }
        timerRnd = 0.f;
    }
}

// isTired is raised before the routine starts, so the calls Update makes on each frame in range
// begin one strike per cycle.
void EnemyPVP::Hit() {
    if (isTired) return;
    isTired = true;
    StartRoutine(PlayHit());
}

// Measures the range again and then looks at what the target is. Another opponent is struck if it
// still has health. For anything else the monster's own distance is measured, so a navigation
// point reached with no monster nearby leads to a new target instead of a blow.
Routine EnemyPVP::PlayHit() {
    if (target && VecMath::Distance(transform().position(), target->transform().position()) < StrikeRange) {
        if (auto* other = target->GetComponent<EnemyPVP>()) {
            if (other->GetHealth() < 1) {
                FindTarget();
            } else {
                if (animator) animator->SetTrigger("Hit");
                other->Damege(_Damage, false, m_playerInfo.playerName);
            }
        } else {
            Player* monster = LevelPlayer();
            if (monster && monster->hp > 0 &&
                VecMath::Distance(transform().position(), monster->transform().position()) < StrikeRange) {
                if (animator) animator->SetTrigger("Hit");
                monster->Hit(_Damage, transform().position(), KillerName);
            } else {
                FindTarget();
            }
        }
        // Reached from every branch above, so the sound also plays when the strike only changed
        // the target.
        AudioTimer::ins->PlayMonsterPvP(numPvpMonster);
        if (Random::Range(0, 100) > RetargetAbove) FindTarget();
    }
    co_await WaitForSeconds(StrikeCycle);
    isTired = false;
}

// PlayHit and KickAttack lower these flags at their ends. Lowering them here keeps an opponent
// disabled midway from staying unable to strike or to settle.
void EnemyPVP::OnDisable() {
    isTired = false;
    kickPending_ = false;
}

// Ignores blows on an opponent already at zero health or queued for destruction, so Die runs once
// and one kill is counted. Blows credited to the player stop counting once the monster is dead.
void EnemyPVP::Damege(int32_t value, bool isPlayer, const std::string& nameKiller) {
    if (!alive() || gameObject().destroyQueued()) return;
    if (isPlayer && !MonsterAlive()) return;
    if (GetHealth() <= 0) return;

    targetPosition = transform().position();
    SetHealth(GetHealth() - value);
    if (isPlayer) LevelFeedback::PlayBoneCrack();
    if (blood) {
        blood->gameObject().SetActive(true);
        blood->Play(true);
    }
    if (GetHealth() > 0) {
        // Pushed away from the monster whoever dealt the blow. The body carries the push:
        // an agent walking the body would hold it in place (it owns the transform), so it
        // lets go until the body has slowed down, and keeps its destination meanwhile.
        if (_rigidbody) {
            _rigidbody->isKinematic = false;
            if (navAgent) navAgent->SetEnabled(false);
        }
        kickPending_ = true;
        StartRoutine(KickAttack());
        return;
    }
    Die(nameKiller);
}

// Flattens the direction away from the monster, so the push never lifts the body. From an offset
// of (3, 1, 4) the direction is (0.6, 0, 0.8) and the impulse (18, 0, 24).
Routine EnemyPVP::KickAttack() {
    co_await NextFrame();
    Player* monster = LevelPlayer();
    if (_rigidbody && monster) {
        Vector3 d = transform().position() - monster->transform().position();
        d.y = 0.f;
        d = VecMath::Normalized(d);
        _rigidbody->AddForce(Vector3(d.x * KnockBackImpulse, 0.f, d.z * KnockBackImpulse),
                             ForceMode::Impulse);
    }
    // Two physics steps let the impulse show in the velocity before Update may judge the body slow
    // and make it kinematic again.
    co_await WaitForFixedUpdate();
    co_await WaitForFixedUpdate();
    kickPending_ = false;
}

// Blood is hung on the model, and skull and model are detached before the object is destroyed,
// because children would go with it. The room is told while this object still exists.
void EnemyPVP::Die(const std::string& nameKiller) {
    RoomControll* room = Room();
    if (room) room->AddCountKills(nameKiller);
    AudioTimer::ins->PlayMonsterPvPDie(numPvpMonster);
    LevelFeedback::Draw(vibrations);
    if (animator) animator->SetBool("Die", true);
    if (blood && animator) blood->transform().SetParent(&animator->transform());
    if (skul) {
        skul->SetActive(true);
        skul->transform().SetParent(nullptr);
    }
    if (_rigidbody) _rigidbody->isKinematic = true;
    if (room) room->EnemyDestroy(this);
    if (animator) animator->transform().SetParent(nullptr);
    if (ghost) ghost->Play();
    Destroy(&gameObject());
}

// Something tagged "Wall" is asked only for a box, while something tagged "Enemy" may be a box or
// either kind of barrel.
void EnemyPVP::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    GameObject& other = *collision.gameObject;
    if (other.CompareTag("Wall")) {
        Debug::Log("OnCollisionEnter Wall");
        if (Box* box = other.GetComponent<Box>()) box->DamageEnemy();
        return;
    }
    if (!other.CompareTag("Enemy")) return;
    if (Box* box = other.GetComponent<Box>()) box->DamageEnemy();
    if (BarrelNuke* nuke = other.GetComponent<BarrelNuke>()) nuke->DamageEnemy();
    if (BarrelNukeTNT* tnt = other.GetComponent<BarrelNukeTNT>()) tnt->DamageEnemy();
}
