#include "abilities/AbilityManager.h"

#include "core/GameData.h"

void AbilityManager::Awake() {
    GameData::ins->ability = this;
}

void AbilityManager::OnDestroy() {
    if (GameData::ins->ability.get() == this) GameData::ins->ability.reset();
}
