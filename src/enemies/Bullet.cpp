#include "enemies/Bullet.h"
#include "level/Room.h"

#include "contracts/IEnemy.h"
#include "platform/physics/Physics.h"

void Bullet::Build(GameObject* target, IEnemy* enemy) {
    _enemyMain = enemy;
    if (!target) {
        Debug::LogWarning("Bullet \"" + name() + "\": built with no target; it vanishes");
        Vanish();
        return;
    }
    const Vector3 at = target->transform().position();
    // The target's origin is at its feet; the bullet keeps to the height it was fired at,
    // so it hits the body rather than the floor under it.
    targetPosition = Vector3(at.x, transform().position().y, at.z);
    built_ = true;
}

void Bullet::Update() {
    // Zero is where nothing was aimed at, as for a bullet never built; a built one always flies.
    if (!built_ || arrived_) return;
    const Vector3 next =
        VecMath::MoveTowards(transform().position(), targetPosition, speed * Time::deltaTime());
    transform().SetPosition(next);
    if (VecMath::Distance(next, targetPosition) < ArriveDistance) {
        arrived_ = true;
        Destroy(&gameObject(), VanishDelay);
    }
}

void Bullet::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject) Touch(*collision.gameObject);
}

void Bullet::OnTriggerEnter(Collider& other) {
    Touch(other.gameObject());
}

void Bullet::Touch(GameObject& other) {
    if (!gameObject().activeSelf()) return;
    IEnemy* enemy = other.GetComponent<IEnemy>();
    if (!enemy) enemy = other.GetComponentInParent<IEnemy>();
    if (enemy && enemy != _enemyMain.get()) {
        enemy->Damege(Damage, false, DamageSource::Player);
        Vanish();
        return;
    }
    Player* monster = other.GetComponent<Player>();
    if (!monster) monster = other.GetComponentInParent<Player>();
    if (monster) {
        monster->Hit(Damage, transform().position(), KillerName);
        Vanish();
    }
}

void Bullet::Vanish() {
    gameObject().SetActive(false);
    Destroy(&gameObject());
}
