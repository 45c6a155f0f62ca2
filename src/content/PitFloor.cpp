/*
 * Hits an enemy that touches it, by collision or trigger, for all its remaining health, with the
 * player as the damage source.
 */
#include "content/PitFloor.h"

#include "contracts/IEnemy.h"
#include "platform/physics/Physics.h"

void PitFloor::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject) Swallow(*collision.gameObject);
}

void PitFloor::OnTriggerEnter(Collider& other) {
    Swallow(other.gameObject());
}

void PitFloor::Swallow(GameObject& obj) {
    IEnemy* enemy = obj.GetComponentInParent<IEnemy>();
    // Boxes are spared, and an enemy already at zero health is not hit again.
    if (!enemy || enemy->isBox || enemy->GetHealth() <= 0) return;
    enemy->Damege(enemy->GetHealth(), false, DamageSource::Player);
}
