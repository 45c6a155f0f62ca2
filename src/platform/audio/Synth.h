// Small synthesiser for the game's own sounds: tones, glides, noise, envelopes and
// mixing, all on mono float buffers at AudioClip::kFrequency.
//
//     auto cry = Synth::Sweep(900.f, 220.f, 0.4f, Synth::Wave::Saw, 0.4f);
//     Synth::Envelope(cry, 0.01f, 0.1f, 0.6f, 0.2f);
//     auto clip = AudioClip::Create("cry", std::move(cry));
#pragma once

#include <cstdint>
#include <vector>

namespace Synth {

using Buffer = std::vector<float>;

enum class Wave { Sine, Square, Triangle, Saw };

// Longest buffer the helpers make; longer requests are cut to it with a warning.
inline constexpr float kMaxSeconds = 600.f;

int SampleCount(float seconds);
// Frequency of a MIDI note number (69 is A4, 440 Hz).
float NoteFrequency(int midiNote);

Buffer Silence(float seconds);
Buffer Tone(float frequency, float seconds, Wave wave = Wave::Sine, float amplitude = 0.5f);
// A glide from one frequency to another, even in pitch (exponential in frequency).
Buffer Sweep(float fromFrequency, float toFrequency, float seconds, Wave wave = Wave::Sine, float amplitude = 0.5f);
// White noise; the same seed gives the same noise.
Buffer Noise(float seconds, float amplitude = 0.5f, uint32_t seed = 1);
// Notes of `noteSeconds` each (a negative note is a rest), each with a short attack and release.
Buffer Melody(const std::vector<int>& midiNotes, float noteSeconds, Wave wave = Wave::Square, float amplitude = 0.3f);

// Attack, decay and release in seconds; sustain is a level 0..1 held between decay and release.
void Envelope(Buffer& samples, float attack, float decay, float sustain, float release);
// One-pole low-pass: softens noise into thuds and cracks.
void LowPass(Buffer& samples, float cutoffFrequency);
// Amplitude wobble of `depth` (0..1) at `rate` per second.
void Tremolo(Buffer& samples, float rate, float depth);
void Gain(Buffer& samples, float gain);
// Scales so the loudest sample reaches `peak` (silence stays silence).
void Normalize(Buffer& samples, float peak = 0.9f);
// Adds `source` into `target` starting `offsetSeconds` in, growing `target` as needed.
void MixInto(Buffer& target, const Buffer& source, float offsetSeconds = 0.f, float gain = 1.f);
void Append(Buffer& target, const Buffer& source);

}  // namespace Synth
