/*
 * Keeps one on/off flag in step with the saved setting, the mixer's volume and the button's icon;
 * loading and toggling both end in UpdateVibration.
 */
#include "level/AudioControll.h"

#include "contracts/AmplitudeManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Image.h"

void AudioControll::Awake() {
    // A missing setting counts as on; any stored number other than 1 counts as off.
    isAudio = PlayerPrefs::GetInt("Audio", 1) == 1;
    UpdateVibration();
}

AudioMixer* AudioControll::Mixer() const {
    if (audioMixer) return audioMixer;
    Engine* engine = Engine::Current();
    return engine ? &engine->GetSystem<AudioSystem>().mixer() : nullptr;
}

void AudioControll::UpdateVibration() {
    // With neither an own mixer nor a running engine the volume is skipped, but the icon still
    // changes.
    if (AudioMixer* mixer = Mixer()) mixer->SetFloat("Volume", isAudio ? 0.f : AudioMixer::kSilentDb);
    if (icoAudio) icoAudio->sprite = isAudio ? onAudio : offAudio;
}

void AudioControll::OnEnebleVibration() {
    isAudio = !isAudio;
    const bool value = isAudio;
    AmplitudeManager::Instance->OnLevelSoundButton(value);
    PlayerPrefs::SetInt("Audio", isAudio ? 1 : 0);
    UpdateVibration();
}
