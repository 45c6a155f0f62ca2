// The run-long background music: the selected monster's theme, kept playing across scene
// loads until another theme is asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
    // Themes by monster number (the order of game.json's monsters); an entry may be empty.
    std::vector<AudioClipPtr> themes;
    // The game's mixer; the engine's own when unset.
    AudioMixer* audioMixer = nullptr;

    // Plays the theme of monster `playerNum`; a number outside the table changes nothing.
    void SetMusic(int32_t playerNum);
    void Mute(bool _mute);
    // The theme of a monster number; empty outside the table.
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
