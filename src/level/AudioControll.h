// The sound button: switches all sound on or off, saves the choice under "Audio", and
// shows it on its icon.
#pragma once

#include "platform/core/Core.h"
#include "platform/ui/Texture.h"

class AudioMixer;
class Image;

class AudioControll : public Component {
public:
    bool isAudio = true;
    SpriteRef onAudio;
    SpriteRef offAudio;
    Ref<Image> icoAudio;
    // The game's mixer; the engine's own when unset.
    AudioMixer* audioMixer = nullptr;

    // The button: toggles sound.
    void OnEnebleVibration();
    // Applies isAudio to the master level and the icon.
    void UpdateVibration();

    void Awake() override;

private:
    AudioMixer* Mixer() const;
};
