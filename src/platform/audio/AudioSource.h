// A sound source on an object: plays its clip (or one-shots of other clips) through a
// group of the game's mixer.
//
// Playback runs on real time, as a sound card would: pausing the game (time scale 0)
// does not stop sounds; the game silences them through the mixer instead. A muted
// source keeps playing silently (its time runs and isPlaying stays true), so unmuting
// brings it back mid-sound; the audio system records such a play at gain 0.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool mute = false;
    bool loop = false;
    // Plays `clip` whenever the source becomes enabled (not on by default: the game's
    // sources wait to be told).
    bool playOnAwake = false;
    float volume = 1.f;  // 0..1
    // Playback rate, 0..3 (1 is as recorded); read when a sound starts.
    float pitch = 1.f;
    // Name of the mixer group the source plays through; empty is Master.
    std::string outputAudioMixerGroup;

    // Starts `clip` from its beginning (stopping the clip already playing; one-shots go on).
    void Play();
    // Plays `other` once on top of whatever plays, at volume × volumeScale.
    void PlayOneShot(const AudioClipPtr& other, float volumeScale = 1.f);
    // Stops the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();

    // The clip or a one-shot is sounding (false while paused, and once a clip that does
    // not loop has played to its end).
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
};
