// A sound: mono samples at 44100 Hz, built in memory (the game synthesises its sounds).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int kFrequency = 44100;

    // Samples from -1 to 1; anything outside is clipped and non-numbers become 0.
    static AudioClipPtr Create(std::string name, std::vector<float> samples);
    static AudioClipPtr FromPcm16(std::string name, const std::vector<int16_t>& samples);

    AudioClip(std::string name, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int frequency() const { return kFrequency; }
    int channels() const { return 1; }
    int samples() const { return static_cast<int>(data_.size()); }
    // Seconds.
    float length() const { return static_cast<float>(data_.size()) / kFrequency; }
    const std::vector<float>& data() const { return data_; }

private:
    std::string name_;
    std::vector<float> data_;
};
