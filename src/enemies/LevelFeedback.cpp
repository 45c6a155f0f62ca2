/*
 * Splits haptics into a lookup by object name and a pulse, so a caller can keep the reference and
 * pass it to Draw; sound cues go straight to the shared player.
 */
#include "enemies/LevelFeedback.h"

#include "level/AudioTimer.h"
#include "level/Player.h"
#include "level/Vibrations.h"

namespace LevelFeedback {

Ref<Vibrations> FindVibrations(const std::string& who) {
    GameObject* holder = GameObject::Find(Player::VibrationsObjectName);
    // An object of that name without the component also ends as none.
    Vibrations* found = holder ? holder->GetComponent<Vibrations>() : nullptr;
    if (!found) Debug::Log(who + ": no haptics component in the scene");
    return found;
}

void Draw(const Ref<Vibrations>& vibrations) {
    if (vibrations)
        vibrations->Draw();
    else
        Debug::Log("No haptics component: pulse skipped");
}

void PlayBoneCrack() {
    AudioTimer::ins->PlayBoneCrack();
}
void PlayEnemy() {
    AudioTimer::ins->PlayEnemy();
}
void PlayHitWall() {
    AudioTimer::ins->PlayHitWall();
}

}  // namespace LevelFeedback
