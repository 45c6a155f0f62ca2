/*
 * Keeps one on/off flag in step with its saved setting, the haptics package and the icon, and
 * passes pulse requests on. Start loads the flag, the button handler flips and stores it, and both
 * push it out through UpdateVibration. The pulse methods do not look at the flag themselves.
 */
#include "level/Vibrations.h"

#include "contracts/AmplitudeManager.h"
#include "platform/sdk/Haptics.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Image.h"

void Vibrations::Start() {
    isVibration = PlayerPrefs::GetInt("Vibration", 1) == 1;
    UpdateVibration();
}

void Vibrations::UpdateVibration() {
    Haptics::SetHapticsActive(isVibration);
    if (icoVibration) icoVibration->sprite = isVibration ? onVibration : offVibration;
}

void Vibrations::OnEnebleVibration() {
    isVibration = !isVibration;
    const bool value = isVibration;
    AmplitudeManager::Instance->OnLevelVibroButton(value);
    PlayerPrefs::SetInt("Vibration", isVibration ? 1 : 0);
    UpdateVibration();
}

void Vibrations::Draw() {
    Haptics::PlayHeavyImpact();
}

void Vibrations::Burn(float time) {
    // A Burn asked for while the component is disabled is dropped, not kept for later.
    if (!isActiveAndEnabled()) return;
    StartRoutine(BurnRoutine(time));
}

Routine Vibrations::BurnRoutine(float time) {
    // 32-bit on purpose: 0.3 - 0.1 - 0.1 - 0.1 leaves a hair above 0, so 0.3 gives four pulses.
    float remaining = time;
    while (remaining > 0.f) {
        remaining -= BurnStep;
        Haptics::PlaySuccess();
        co_await WaitForSeconds(BurnStep);
    }
}

void Vibrations::Stop() {
    Haptics::StopAllHaptics();
}

void Vibrations::Test() {
    Haptics::Vibrate();
}
