/*
 * Connects one monster's model to the player and the joystick, and keeps the rest hidden. Awake
 * does this for the monster selected in GameData; later an offer event can swap the model through
 * ChangeMonster, which leaves GameData's selection as it is. Both paths go through SelectUnit,
 * whose shown_ records the model under control.
 */
#include "lobby/SelectPlayer.h"

#include "contracts/TryMonsterView.h"
#include "core/GameData.h"
#include "level/Player.h"
#include "level/PlayerJoystick.h"
#include "lobby/SkinControll.h"
#include "platform/anim/Animator.h"

void SelectPlayer::Awake() {
    SelectUnit(GameData::ins->selectUnit);
}

void SelectPlayer::OnEnable() {
    changeMonster_ = ITryMonsterOffer::ChangeMonsterSkin.Subscribe(
        [this](int32_t monster, int32_t skin) { ChangeMonster(monster, skin); });
}

void SelectPlayer::OnDisable() {
    changeMonster_.Reset();
}

void SelectPlayer::Disable() {
    for (UnitItem& item : unitItems)
        if (item.Unit) item.Unit->SetActive(false);
}

void SelectPlayer::SelectUnit(int32_t num) {
    if (num < 0 || num >= static_cast<int32_t>(unitItems.size()) || !unitItems[num].Unit) {
        // Keeping the model on show beats a monster without one.
        Debug::LogWarning("SelectPlayer on " + gameObject().name + ": no model for monster " +
                          std::to_string(num));
        return;
    }
    // All models are hidden before one is shown, so two are never on show together.
    Disable();
    const UnitItem& item = unitItems[num];
    if (_Player) {
        _Player->animator = item.unitAnimator;
        _Player->trail = item.trail;
        _Player->pointUI = item.pointUI;
    }
    if (_PlayerJoystick) {
        _PlayerJoystick->transformUnit = item.Unit;
        _PlayerJoystick->animator = item.unitAnimator;
    }
    item.Unit->SetActive(true);
    shown_ = num;
}

void SelectPlayer::ChangeMonster(int32_t monster, int32_t skin) {
    // Read first, because SelectUnit overwrites shown_.
    const int32_t before = shown_;
    SelectUnit(monster);
    // SelectUnit leaves shown_ alone when it refuses a number, so a mismatch means the swap failed
    // and the old model keeps its skin.
    if (shown_ != monster) return;
    // The new model stands where the old one stood and faces the same way.
    if (before >= 0 && before != monster && unitItems[before].Unit)
        unitItems[monster].Unit->transform().SetLocalRotation(
            unitItems[before].Unit->transform().localRotation());
    if (unitItems[monster].SkinControll) unitItems[monster].SkinControll->UpdateSkin(skin);
}
