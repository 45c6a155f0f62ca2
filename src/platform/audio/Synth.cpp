/*
 * Builds sounds as buffers of mono float samples at the clip rate. Tone, Sweep, Noise and Melody
 * make new buffers, while the other steps change a buffer in place, so a sound is made by chaining
 * them. Lengths in seconds go through SampleCount, which keeps rounding and limits the same
 * everywhere. Samples may go beyond -1..1 on the way.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace Synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kRate = static_cast<float>(AudioClip::kFrequency);

float Oscillator(Wave wave, double phase) {
    // `phase` in cycles, 0..1.
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * phase));
        case Wave::Square: return phase < 0.5 ? 1.f : -1.f;
        // Rises from -1 at phase 0 to 1 at 0.5 and falls back: phases 0.25 and 0.75 both give 0.
        case Wave::Triangle: return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
        case Wave::Saw: return static_cast<float>(2.0 * phase - 1.0);
    }
    return 0.f;
}

bool ValidFrequency(float f, const char* what) {
    if (std::isfinite(f) && f > 0.f) return true;
    Debug::LogWarning(std::string("Synth::") + what + ": frequency must be above 0 Hz; silence is made instead");
    return false;
}

}  // namespace

int SampleCount(float seconds) {
    // Infinity counts as no sound here, rather than being cut to the longest length.
    if (!std::isfinite(seconds) || seconds <= 0.f) return 0;
    if (seconds > kMaxSeconds) {
        Debug::LogWarning("Synth: " + std::to_string(seconds) + " s is longer than the longest sound made; cut to " +
                          std::to_string(static_cast<int>(kMaxSeconds)) + " s");
        seconds = kMaxSeconds;
    }
    return static_cast<int>(std::lround(seconds * kRate));
}

// Twelve notes double the frequency: note 69 is 440 Hz and note 81 is 880 Hz.
float NoteFrequency(int midiNote) { return 440.f * std::pow(2.f, (static_cast<float>(midiNote) - 69.f) / 12.f); }

Buffer Silence(float seconds) { return Buffer(static_cast<size_t>(SampleCount(seconds)), 0.f); }

Buffer Tone(float frequency, float seconds, Wave wave, float amplitude) {
    Buffer out = Silence(seconds);
    if (!ValidFrequency(frequency, "Tone")) return out;
    const double step = frequency / kRate;
    double phase = 0.0;
    for (float& s : out) {
        s = amplitude * Oscillator(wave, phase);
        phase += step;
        // Wrapping keeps the phase in the 0..1 range that Oscillator expects.
        phase -= std::floor(phase);
    }
    return out;
}

Buffer Sweep(float fromFrequency, float toFrequency, float seconds, Wave wave, float amplitude) {
    Buffer out = Silence(seconds);
    if (!ValidFrequency(fromFrequency, "Sweep") || !ValidFrequency(toFrequency, "Sweep")) return out;
    const size_t n = out.size();
    // The pitch glides by equal ratios, not equal steps in Hz: from 200 to 800 the ratio is 4, so
    // halfway the tone is at 400.
    const double ratio = static_cast<double>(toFrequency) / fromFrequency;
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // Dividing by n - 1 lets the last sample reach the target frequency; a single sample has
        // to avoid dividing by 0.
        const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        const double f = fromFrequency * std::pow(ratio, t);
        out[i] = amplitude * Oscillator(wave, phase);
        // Adding up the phase keeps the wave continuous while its frequency changes.
        phase += f / kRate;
        phase -= std::floor(phase);
    }
    return out;
}

// A seed of 0 is replaced because xorshift would stay at 0 for good.
Buffer Noise(float seconds, float amplitude, uint32_t seed) {
    Buffer out = Silence(seconds);
    // xorshift32: cheap, and the same every run for the same seed.
    uint32_t x = seed ? seed : 0x9e3779b9u;
    for (float& s : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s = amplitude * (static_cast<float>(x) / 2147483648.f - 1.f);
    }
    return out;
}

Buffer Melody(const std::vector<int>& midiNotes, float noteSeconds, Wave wave, float amplitude) {
    Buffer out;
    // Short fades prevent clicks between notes. A note of 0.2 s gets 0.01 s in and 0.03 s out; at
    // 0.02 s they are 0.005 and 0.015, which just fill it. Negative notes are rests.
    const float edge = std::min(0.01f, noteSeconds * 0.25f);
    for (int note : midiNotes) {
        Buffer part = note < 0 ? Silence(noteSeconds) : Tone(NoteFrequency(note), noteSeconds, wave, amplitude);
        if (note >= 0) Envelope(part, edge, 0.f, 1.f, edge * 3.f);
        Append(out, part);
    }
    return out;
}

void Envelope(Buffer& samples, float attack, float decay, float sustain, float release) {
    const int n = static_cast<int>(samples.size());
    // Each stage takes only what the earlier ones left: with 10 samples, an attack of 6 and a
    // decay of 6, the decay gets 4 and the release none.
    const int a = std::min(SampleCount(attack), n);
    const int d = std::min(SampleCount(decay), n - a);
    const int r = std::min(SampleCount(release), n - a - d);
    sustain = std::isfinite(sustain) ? std::clamp(sustain, 0.f, 1.f) : 1.f;
    for (int i = 0; i < n; ++i) {
        float level;
        if (i < a) {
            level = static_cast<float>(i) / static_cast<float>(a);
        } else if (i < a + d) {
            level = 1.f + (sustain - 1.f) * static_cast<float>(i - a) / static_cast<float>(d);
        } else {
            level = sustain;
        }
        const int fromEnd = n - 1 - i;
        // Scales the level down to exactly 0 at the last sample.
        if (fromEnd < r) level *= static_cast<float>(fromEnd) / static_cast<float>(r);
        samples[static_cast<size_t>(i)] *= level;
    }
}

void LowPass(Buffer& samples, float cutoffFrequency) {
    if (!ValidFrequency(cutoffFrequency, "LowPass")) return;
    const float rc = 1.f / (static_cast<float>(kTwoPi) * cutoffFrequency);
    const float dt = 1.f / kRate;
    // Each output moves this fraction of the way towards the input: about 0.12 at a cutoff of 1000
    // Hz, and closer to 1 for higher cutoffs.
    const float alpha = dt / (rc + dt);
    float y = 0.f;
    for (float& s : samples) {
        y += alpha * (s - y);
        s = y;
    }
}

void Tremolo(Buffer& samples, float rate, float depth) {
    depth = std::clamp(depth, 0.f, 1.f);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The factor starts at 1 and dips to 1 - depth half a cycle later, so it never makes the
        // sound louder.
        samples[i] *= 1.f - depth * 0.5f * static_cast<float>(1.0 - std::cos(kTwoPi * rate * t));
    }
}

void Gain(Buffer& samples, float gain) {
    for (float& s : samples) s *= gain;
}

void Normalize(Buffer& samples, float peak) {
    float loudest = 0.f;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    // A silent buffer is left alone, as there is no peak to divide by.
    if (loudest < 1e-9f) return;
    Gain(samples, peak / loudest);
}

void MixInto(Buffer& target, const Buffer& source, float offsetSeconds, float gain) {
    const size_t offset = static_cast<size_t>(SampleCount(offsetSeconds));
    // The target grows but is never cut: 100 samples with 50 mixed in at offset 80 become 130. A
    // negative offset counts as 0.
    if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.f);
    for (size_t i = 0; i < source.size(); ++i) target[offset + i] += source[i] * gain;
}

void Append(Buffer& target, const Buffer& source) { target.insert(target.end(), source.begin(), source.end()); }

}  // namespace Synth
