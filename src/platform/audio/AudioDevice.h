// The sound output behind the audio system (inside this folder only). Without one the
// system is its own null device: it keeps time and records, and nothing is heard.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // A handle above 0, or 0 when the device has no free voice.
    virtual int Start(const AudioClipPtr& clip, float pitch, bool loop, float gain) = 0;
    virtual void Stop(int handle) = 0;
    virtual void SetPaused(int handle, bool paused) = 0;
    virtual void SetGain(int handle, float gain) = 0;
};

// SDL_mixer on the default output; nullptr (with the reason logged) when none opens.
std::unique_ptr<AudioDevice> OpenMixerDevice();
