/*
 * Runs one flight of the ball from activation to deactivation. Enabling it detaches it from its
 * parent, fixes the aim point and starts the lifetime timer; each frame then moves it and sweeps
 * the path just covered. The sweep and both physics callbacks meet in one touch test, where a flag
 * lets a flight hurt a single thing. A hit, an arrival and the timer all end in the same return
 * step, which hides the ball until it is enabled again.
 */
#include "abilities/Ball.h"

#include <algorithm>
#include <cmath>

#include "contracts/ActivAbility.h"
#include "contracts/IEnemy.h"
#include "level/Room.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace {

// damage_level + upDamage + 1 of the selected monster: the melee blow, thrown.
int32_t BallDamage() {
    // A monster in the level gives its own hit value. Without one the sum is built from saved
    // data: damage_level 4 and upDamage 2 add 6 to the base bonus.
    if (Player* monster = LevelPlayer()) return monster->DamageHit();
    const GameData& gd = *GameData::ins;
    int32_t damage = DamageSource::BaseHitBonus;
    if (gd.selectUnit >= 0 && gd.selectUnit < static_cast<int32_t>(gd.playerUnits.size()))
        damage += gd.playerUnits[static_cast<size_t>(gd.selectUnit)].damage_level;
    if (gd.ability) damage += gd.ability->activAbility.upDamage;
    return damage;
}

IEnemy* EnemyOf(GameObject& other) {
    // The collider may sit on a child of the opponent, so the parents are searched when the object
    // itself has no IEnemy.
    if (IEnemy* e = other.GetComponent<IEnemy>()) return e;
    return other.GetComponentInParent<IEnemy>();
}

}  // namespace

void Ball::OnEnable() {
    // Must come before the detach below, after which the parent can no longer be read.
    if (Transform* parent = transform().parent()) home_ = &parent->gameObject();
    // The ball flies in the world: the monster turning or moving does not carry it along.
    transform().SetParent(nullptr);
    // The return home leaves the flag set after a hit, so each new flight has to clear it.
    hit_ = false;
    TakeLook();
    if (RoomControll* room = Room()) {
        // The position is read once, so the ball does not follow a target that moves.
        target = room->GetEnemy(transform().position())->position();
    } else {
        Debug::LogWarning("Ball: no room controller to aim at; the ball stays where it is");
        target = transform().position();
    }
    if (trailRenderer) trailRenderer->Clear();
    StartRoutine(DisableBall());
}

void Ball::TakeLook() {
    const int32_t n = GameData::ins->selectUnit;
    if (n < 0 || n >= static_cast<int32_t>(materials.size()) || !materials[static_cast<size_t>(n)]) {
        Debug::LogWarning("Ball: no material for monster " + std::to_string(n));
        return;
    }
    const MaterialPtr& look = materials[static_cast<size_t>(n)];
    if (meshRenderer) meshRenderer->SetSharedMaterial(look);
    if (trailRenderer) {
        // A trail is a ribbon of colour: it takes the material's colour, fading behind.
        const Color c = look->color();
        trailRenderer->startColor = c;
        trailRenderer->endColor = Color(c.r, c.g, c.b, 0.f);
    }
}

void Ball::Update() {
    if (hit_) return;
    const Vector3 from = transform().position();
    const Vector3 to = VecMath::MoveTowards(from, target, speed * Time::deltaTime());
    transform().SetPosition(to);
    if (SweepFor(from, to)) return;
    if (VecMath::Distance(to, target) < HitDistance) StartPosition();
}

bool Ball::SweepFor(const Vector3& from, const Vector3& to) {
    const float length = VecMath::Distance(from, to);
    // Sampling keeps gaps within the radius: a 0.6 step at radius 0.25 gives 1 + 3 = 4 samples,
    // 0.15 apart. The 0.05 floor prevents division by zero.
    const int samples = 1 + static_cast<int>(std::ceil(length / std::max(radius, 0.05f)));
    for (int i = 1; i <= samples; ++i) {
        const Vector3 at = VecMath::Lerp(from, to, static_cast<float>(i) / static_cast<float>(samples));
        Physics::OverlapSphereNonAlloc(at, radius, overlaps_, Physics::AllLayers,
                                       QueryTriggerInteraction::Ignore);
        for (Collider* c : overlaps_)
            if (c && Touch(c->gameObject())) return true;
    }
    return false;
}

void Ball::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject) Touch(*collision.gameObject);
}

void Ball::OnTriggerEnter(Collider& other) {
    Touch(other.gameObject());
}

bool Ball::Touch(GameObject& other) {
    // The sweep and the callbacks can report the same contact, so whichever comes second is
    // dropped here.
    if (hit_ || !isActiveAndEnabled()) return false;
    IEnemy* enemy = EnemyOf(other);
    if (!enemy) return false;
    hit_ = true;
    // Not a melee blow: no knock-back, and a kill leaves the body where it falls.
    enemy->Damege(BallDamage(), false, DamageSource::Player);
    StartRoutine(DisableBallOneTick());
    return true;
}

Routine Ball::DisableBall() {
    co_await WaitForSeconds(LifeTime);
    StartPosition();
}

Routine Ball::DisableBallOneTick() {
    co_await NextFrame();
    StartPosition();
}

void Ball::StartPosition() {
    GameObject* monster = LevelPlayer() ? &LevelPlayer()->gameObject() : home_.get();
    if (monster) {
        transform().SetParent(&monster->transform(), false);
    } else {
        Debug::LogWarning("Ball: no monster to return to");
    }
    // Set after the parenting, so that the rest position is read in the monster's frame.
    transform().SetLocalPosition(RestPosition);
    transform().SetLocalRotation(QuatMath::identity);
    gameObject().SetActive(false);
}
