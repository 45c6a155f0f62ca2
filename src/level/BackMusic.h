// The run-long background music: the selected monster's theme, kept playing across scene
// loads until another theme is asked for.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

class AudioMixer;

class BackMusic : public Component {
public:
    // The first music player made; later ones destroy themselves.
    static inline ServiceRef<BackMusic> ins;
    // The music fades in this long after start, once the saved sound setting is known.
    static constexpr float StartDelay = 0.1f;

    Ref<AudioSource> audioSource;
    // One theme per monster number 0..6, in that order.
    AudioClipPtr audioClip_A;
    AudioClipPtr audioClip_Creature;
    AudioClipPtr audioClip_S;
    AudioClipPtr audioClip_Deer;
    AudioClipPtr audioClip_P;
    AudioClipPtr audioClip_Lizard;
    AudioClipPtr audioClip_Howler;
    // The game's mixer; the engine's own when unset.
    AudioMixer* audioMixer = nullptr;

    // Plays the theme of monster `playerNum`; a number outside 0..6 changes nothing.
    void SetMusic(int32_t playerNum);
    void Mute(bool _mute);
    AudioClipPtr Theme(int32_t playerNum) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine StartMusic();
    AudioMixer* Mixer() const;
    bool duplicate_ = false;
};

// Without a music player there is no music to change or mute.
template <>
struct NullService<BackMusic> {
    static std::unique_ptr<BackMusic> Make() { return std::make_unique<BackMusic>(); }
};
