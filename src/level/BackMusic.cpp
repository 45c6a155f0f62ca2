/*
 * Keeps one music player alive and plays a theme by monster number. Awake silences the mixer and
 * claims the shared instance; after a short delay StartMusic restores the volume from the saved
 * setting and starts the theme saved under "numMark". Later theme changes go straight through
 * SetMusic.
 */
#include "level/BackMusic.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/storage/Settings.h"

void BackMusic::Awake() {
    if (ins && !ins.Is(this)) {
        // A second player must not silence the first one's music.
        duplicate_ = true;
        // Returning here also keeps a duplicate from touching the mixer volume below.
        Destroy(&gameObject());
        return;
    }
    // Silent until the start routine has read the sound setting.
    if (AudioMixer* mixer = Mixer()) mixer->SetFloat("Volume", AudioMixer::kSilentDb);
    ins = this;
    // Under a parent, keeping the object across loads is left to whoever owns the root, as
    // BuildSoundPlayers does.
    if (!transform().parent()) DontDestroyOnLoad(&gameObject());
}

void BackMusic::OnDestroy() {
    ins.Release(this);
}

void BackMusic::Start() {
    // A duplicate that still reaches Start must not run the routine.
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
    if (playerNum < 0 || playerNum >= static_cast<int32_t>(themes.size())) return nullptr;
    return themes[static_cast<size_t>(playerNum)];
}

void BackMusic::SetMusic(int32_t playerNum) {
    // An empty entry inside the table passes this check: the current theme stops and the clip is
    // cleared.
    if (playerNum < 0 || playerNum >= static_cast<int32_t>(themes.size()) || !audioSource) return;
    audioSource->Stop();
    audioSource->clip = Theme(playerNum);
    audioSource->Play();
}

void BackMusic::Mute(bool _mute) {
    if (audioSource) audioSource->mute = _mute;
}
