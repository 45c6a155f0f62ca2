/*
 * Lets damage wear the barrel's health down and, once it is used up, sets off a single blast:
 * debris and effect are cut loose, a monster in range is hit, and the room controller passes the
 * blast on. Touch and DamageEnemy both hand Damege the whole remaining health, so either breaks
 * the barrel in one call.
 */
#include "enemies/BarrelNukeTNT.h"
#include "level/Room.h"

#include "core/GameData.h"
#include "enemies/Box.h"
#include "enemies/LevelFeedback.h"
#include "level/Player.h"
#include "level/RoomControll.h"
#include "platform/physics/Physics.h"

void BarrelNukeTNT::Start() {
    vibrations = LevelFeedback::FindVibrations("BarrelNukeTNT \"" + name() + "\"");
    if (destrObject) destrObject->SetActive(false);
}

void BarrelNukeTNT::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    if (collision.gameObject->CompareTag("Player") || collision.gameObject->CompareTag("ragdoll"))
        Damege(health, true, DamageSource::Player);
}

void BarrelNukeTNT::DamageEnemy() {
    Damege(health, true, DamageSource::Player);
}

void BarrelNukeTNT::Damege(int32_t value, bool /*isPlayer*/, const std::string& /*nameKiller*/) {
    if (isDestroy) return;
    health -= value;
    if (health > 0) return;
    LevelFeedback::Draw(vibrations);
    ReleaseDebris(destrObject);
    if (boom) {
        // Detached first, because an effect still parented to the barrel would be hidden when the
        // barrel is deactivated below.
        boom->transform().SetParent(nullptr);
        boom->SetActive(true);
    }
    const Vector3 at = transform().position();
    Player* monster = LevelPlayer();
    if (monster && !monster->isThrow && VecMath::Distance(monster->transform().position(), at) < radiusDamage)
        monster->Hit(MonsterDamage, DamageSource::TNT);
    isDestroy = true;
    if (RoomControll* room = Room()) room->DistanceDamageEnemy(radiusDamage, at);
    gameObject().SetActive(false);
}
