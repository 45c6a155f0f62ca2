/*
 * Start and UpdateValue both run Display, which drops an amount equal to saveCoint, waits a frame,
 * records the new one and has PostText write it and play the pop.
 */
#include "lobby/TextWinCoins.h"

#include <string>

#include "platform/anim/Tween.h"
#include "platform/ui/Text.h"

namespace {
// A new figure pops up a little and settles, so the player sees it change.
constexpr float kPopScale = 1.3f;
constexpr float kPopTime = 0.35f;
}  // namespace

void TextWinCoins::Start() {
    StartRoutine(Display(StartValue));
}

void TextWinCoins::UpdateValue(int32_t value) {
    StartRoutine(Display(value));
}

void TextWinCoins::UpdateValue(int32_t value, std::function<void()> action) {
    toDoAction = std::move(action);
    UpdateValue(value);
}

Routine TextWinCoins::Display(int32_t value) {
    if (saveCoint == value) co_return;
    co_await NextFrame();
    saveCoint = value;
    PostText(value);
}

void TextWinCoins::PostText(int32_t value) {
    if (!textCoins) return;
    textCoins->text = "+" + std::to_string(value);
    Transform& t = textCoins->transform();
    // Ends a pop still running on this transform, so that two tweens do not pull at its scale.
    Tween::Kill(&t);
    t.SetLocalScale(Vector3(kPopScale));
    Tween::Scale(t, 1.f, kPopTime).SetEase(Ease::OutBack);
}
