#include "enemies/LevelFeedback.h"

#include "level/AudioTimer.h"
#include "level/Player.h"
#include "level/Vibrations.h"

namespace LevelFeedback {

Ref<Vibrations> FindVibrations(const std::string& who) {
    GameObject* holder = GameObject::Find(Player::VibrationsObjectName);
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

namespace {
AudioTimer* Sounds(const char* what) {
    if (!AudioTimer::ins) Debug::Log(std::string("No sound player: ") + what + " skipped");
    return AudioTimer::ins;
}
}  // namespace

void PlayBoneCrack() {
    if (AudioTimer* a = Sounds("bone crack")) a->PlayBoneCrack();
}
void PlayEnemy() {
    if (AudioTimer* a = Sounds("death cry")) a->PlayEnemy();
}
void PlayHitWall() {
    if (AudioTimer* a = Sounds("wall hit")) a->PlayHitWall();
}

}  // namespace LevelFeedback
