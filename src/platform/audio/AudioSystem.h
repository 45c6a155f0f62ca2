// The audio system: the game's mixer, every sound playing now, and a record of what
// played. It opens a real output only when asked (the windowed app does); headless, or
// when no output opens, it runs as a null device that keeps the same time and records.
// Sounds end by their length (over pitch) in real time on either device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"

class AudioSource;
class AudioDevice;

// One sound that started.
struct AudioPlayRecord {
    std::string clip;
    std::string group;   // "Master" when the source named none
    std::string source;  // the source's object
    float gain;          // effective level when it started (0 for a muted source)
    double time;         // real time since start-up
    bool oneShot;
};

// One sound playing now, at its current level.
struct AudioVoiceInfo {
    std::string clip;
    std::string group;
    std::string source;
    float gain;
    double position;  // seconds into the clip
    bool loop;
    bool paused;
    bool oneShot;
};

class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    int order() const override { return 90; }
    void EndFrame() override;

    // Opens the real output (SDL_mixer). False, with the reason logged, when none opens;
    // the system then stays on its null device.
    bool OpenDevice();
    void CloseDevice();
    bool deviceOpen() const { return device_ != nullptr; }
    // Whether SDL_mixer has been loaded in this run: the first output loads it.
    static bool OutputLibraryOpened();

    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }

    const std::vector<AudioPlayRecord>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    int PlayCount(const std::string& clipName) const;
    std::vector<AudioVoiceInfo> playing() const;
    // The record keeps this many recent entries.
    size_t recordLimit = 4096;

    // The level `source` sounds at: its volume × volumeScale × its group's chain × Master (0 when muted).
    float EffectiveGain(const AudioSource& source, float volumeScale = 1.f) const;

    // Used by AudioSource.
    void Start(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool oneShot);
    void StopSource(const AudioSource& source, bool oneShotsToo);
    void PauseSource(const AudioSource& source, bool paused);
    bool IsSourcePlaying(const AudioSource& source) const;
    float SourceTime(const AudioSource& source) const;

private:
    struct Voice;
    void StopVoice(Voice& v);
    void Advance(Voice& v, double dt);
    const std::string& GroupOf(const AudioSource& source) const;

    AudioMixer mixer_;
    std::unique_ptr<AudioDevice> device_;
    void SweepEnded();
    static constexpr size_t kMaxSpareVoices = 64;
    static constexpr size_t kReadyVoices = 16;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<std::unique_ptr<Voice>> spare_;
    std::vector<AudioPlayRecord> played_;
    std::vector<std::string> warnedGroups_;
};
