/*
 * Wears a box's health down and, when it runs out, swaps the box for its debris; a coin box also
 * raises the level's count and throws its coins. Contacts and DamageEnemy pass the whole remaining
 * health, so one call is enough unless `ignore` is set.
 */
#include "enemies/Box.h"

#include "core/GameData.h"
#include "enemies/BitcoinPush.h"
#include "enemies/LevelFeedback.h"
#include "level/RoomControll.h"
#include "platform/physics/Physics.h"

void ReleaseDebris(const Ref<GameObject>& debris) {
    if (!debris) return;
    // Debris left under the broken object would be hidden with it.
    debris->transform().SetParent(nullptr);
    debris->SetActive(true);
    Destroy(debris.get(), Box::DebrisLifetime);
}

void Box::Awake() {
    isBox = true;
}

void Box::Start() {
    vibrations = LevelFeedback::FindVibrations("Box \"" + name() + "\"");
    if (destrObject) destrObject->SetActive(false);
}

void Box::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    const GameObject& other = *collision.gameObject;
    if (other.CompareTag("Player") || other.CompareTag("Bullet") || other.CompareTag("ragdoll"))
        Damege(health, true, DamageSource::Player);
    else if (other.CompareTag("pvp"))
        Damege(health, false, DamageSource::Player);
}

void Box::DamageEnemy() {
    Damege(health, false, DamageSource::Player);
}

void Box::Damege(int32_t value, bool isPlayer, const std::string& /*nameKiller*/) {
    // Spent health doubles as the broken mark, so further blows cannot count the box again.
    if (ignore || health <= 0) return;
    health -= value;
    if (health > 0) return;
    if (isPlayer) LevelFeedback::Draw(vibrations);
    if (boxCollider) boxCollider->SetEnabled(false);
    ReleaseDebris(destrObject);
    if (isDrop) {
        if (GameData::ins->roomControll) GameData::ins->roomControll->countDestroyBox += 1;
        if (bitcoinPush) bitcoinPush->Generator();
    }
    gameObject().SetActive(false);
}
