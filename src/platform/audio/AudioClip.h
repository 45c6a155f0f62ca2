// A sound: mono samples at 44100 Hz, built in memory (the game synthesises its sounds).
// A clip may be made lazily: its length is known at once, its samples are made the first
// time something needs them (a real output playing it), so a run that plays nothing, or
// plays on the silent headless device, never synthesises it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int kFrequency = 44100;
    using Maker = std::function<std::vector<float>()>;

    // Samples from -1 to 1; anything outside is clipped and non-numbers become 0.
    static AudioClipPtr Create(std::string name, std::vector<float> samples);
    static AudioClipPtr FromPcm16(std::string name, const std::vector<int16_t>& samples);
    // `sampleCount` samples that `make` makes on first use. Should it make another number,
    // that is logged and what it made is used.
    static AudioClipPtr Lazy(std::string name, int sampleCount, Maker make);

    AudioClip(std::string name, std::vector<float> samples);
    AudioClip(std::string name, int sampleCount, Maker make);

    const std::string& name() const { return name_; }
    int frequency() const { return kFrequency; }
    int channels() const { return 1; }
    int samples() const { return count_; }
    // Seconds.
    float length() const { return static_cast<float>(count_) / kFrequency; }
    // Makes the samples of a lazy clip on the first call (main thread).
    const std::vector<float>& data() const;
    // False while a lazy clip's samples are still unmade.
    bool made() const { return !maker_; }

private:
    std::string name_;
    mutable std::vector<float> data_;
    mutable Maker maker_;
    mutable int count_ = 0;
};
