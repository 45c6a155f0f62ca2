#include "level/BackMusic.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/storage/Settings.h"

void BackMusic::Awake() {
    if (ins && !ins.Is(this)) {
        // A second player must not silence the first one's music.
        duplicate_ = true;
        Destroy(&gameObject());
        return;
    }
    // Silent until the start routine has read the sound setting.
    if (AudioMixer* mixer = Mixer()) mixer->SetFloat("Volume", AudioMixer::kSilentDb);
    ins = this;
    if (!transform().parent()) DontDestroyOnLoad(&gameObject());
}

void BackMusic::OnDestroy() {
    ins.Release(this);
}

void BackMusic::Start() {
    if (duplicate_) return;
    StartRoutine(StartMusic());
}

Routine BackMusic::StartMusic() {
    co_await WaitForSeconds(StartDelay);
    if (AudioMixer* mixer = Mixer())
        mixer->SetFloat("Volume", PlayerPrefs::GetInt("Audio", 1) == 1 ? 0.f : AudioMixer::kSilentDb);
    SetMusic(PlayerPrefs::GetInt("numMark", 0));
}

AudioMixer* BackMusic::Mixer() const {
    if (audioMixer) return audioMixer;
    Engine* engine = Engine::Current();
    return engine ? &engine->GetSystem<AudioSystem>().mixer() : nullptr;
}

AudioClipPtr BackMusic::Theme(int32_t playerNum) const {
    switch (playerNum) {
        case 0:
            return audioClip_A;
        case 1:
            return audioClip_Creature;
        case 2:
            return audioClip_S;
        case 3:
            return audioClip_Deer;
        case 4:
            return audioClip_P;
        case 5:
            return audioClip_Lizard;
        case 6:
            return audioClip_Howler;
        default:
            return nullptr;
    }
}

void BackMusic::SetMusic(int32_t playerNum) {
    if (playerNum < 0 || playerNum > 6 || !audioSource) return;
    audioSource->Stop();
    audioSource->clip = Theme(playerNum);
    audioSource->Play();
}

void BackMusic::Mute(bool _mute) {
    if (audioSource) audioSource->mute = _mute;
}
