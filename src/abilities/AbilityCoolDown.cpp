/*
 * Start reads the cool-down's length, Activate copies it into timer, and Update counts that down
 * frame by frame. Once it has run out, Update goes back to asking the room for an opponent and
 * opens or closes the button accordingly. A subclass supplies the ability's kind, its length and
 * its effect through Kind, CoolDownOf and Use.
 */
#include "abilities/AbilityCoolDown.h"

#include <algorithm>
#include <cstdio>

#include "contracts/ActivAbility.h"
#include "contracts/AmplitudeManager.h"
#include "level/Room.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The last step of a countdown usually overshoots: 0.01 left minus a 0.016 frame is -0.006, which
// would print as "-0.0" without the clamp.
std::string AbilityCoolDown::FormatSeconds(float seconds) {
    char out[32];
    std::snprintf(out, sizeof out, "%.1f", static_cast<double>(std::max(seconds, 0.f)));
    return out;
}

void AbilityCoolDown::Start() {
    // The button is shown only once its ability was taken, so its start comes after the draw.
    if (const IAbilityManager* ability = GameData::ins->ability.get()) {
        timer_time = CoolDownOf(ability->activAbility);
    } else {
        Debug::LogWarning("AbilityCoolDown on \"" + name() +
                          "\": no ability manager to read the cool-down from");
    }
}

void AbilityCoolDown::Update() {
    if (timer > 0.f) {
        timer -= Time::deltaTime();
        // 3 seconds left of 12 fill a quarter of the disc; the test keeps a zero length out of the
        // division.
        SetFill(timer_time > 0.f ? timer / timer_time : 0.f);
        SetInteractable(false);
        if (textTimer) textTimer->text = FormatSeconds(timer);
        return;
    }
    if (textTimer) textTimer->gameObject().SetActive(false);
    RoomControll* room = Room();
    // True only with a room present, so the next test may read room->isGameOver.
    isDistance = room && room->GetEnemy() != nullptr;
    // A dead monster throws nothing: while play is over (until a revive) the button rests.
    const bool usable = isDistance && !room->isGameOver;
    SetInteractable(usable);
    SetFill(usable ? 0.f : 1.f);
}

void AbilityCoolDown::Activate() {
    AmplitudeManager::Instance->ButtonAbilityUse(Kind());
    if (Player* monster = LevelPlayer()) {
        Use(*monster);
    } else {
        Debug::LogWarning("AbilityCoolDown on \"" + name() + "\": no monster to use the ability");
    }
    timer = timer_time;
    if (textTimer) {
        textTimer->text = FormatSeconds(timer);
        textTimer->gameObject().SetActive(true);
    }
}

void AbilityCoolDown::SetInteractable(bool value) {
    if (button) button->interactable = value;
}

void AbilityCoolDown::SetFill(float value) {
    if (timerImage) timerImage->SetFillAmount(value);
}
