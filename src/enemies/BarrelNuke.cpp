/*
 * Destroys the barrel once its health runs out, swapping it for debris and a pool on the ground.
 * Player or ragdoll contact and DamageEnemy both pass the whole remaining health, so either
 * destroys it in one call.
 */
#include "enemies/BarrelNuke.h"

#include "enemies/Box.h"
#include "enemies/LevelFeedback.h"
#include "platform/physics/Physics.h"

void BarrelNuke::Start() {
    vibrations = LevelFeedback::FindVibrations("BarrelNuke \"" + name() + "\"");
    if (destrObject) destrObject->SetActive(false);
}

void BarrelNuke::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    if (collision.gameObject->CompareTag("Player") || collision.gameObject->CompareTag("ragdoll"))
        Damege(health, true, DamageSource::Player);
}

void BarrelNuke::DamageEnemy() {
    Damege(health, true, DamageSource::Player);
}

void BarrelNuke::Damege(int32_t value, bool /*isPlayer*/, const std::string& /*nameKiller*/) {
    // Later hits on a destroyed barrel stop here, so the debris and pool are released only once.
    if (health <= 0) return;
    health -= value;
    if (health > 0) return;
    LevelFeedback::Draw(vibrations);
    ReleaseDebris(destrObject);
    if (pool) {
        const Vector3 at = transform().position();
        // Detached first, so that deactivating the barrel below cannot hide the pool with it.
        pool->transform().SetParent(nullptr);
        pool->transform().SetRotation(QuatMath::identity);
        pool->transform().SetPosition(Vector3(at.x, PoolHeight, at.z));
        pool->SetActive(true);
    }
    gameObject().SetActive(false);
}
