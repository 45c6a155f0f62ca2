/*
 * Builds sound clips from ready samples, 16-bit PCM or a function run on first use. Both float and
 * made samples pass through the same cleanup, and a lazy clip fills itself inside the const
 * data(), which is why its fields are mutable.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace {
void Clean(std::vector<float>& data) {
    // The finite test comes first because clamp would let a NaN through; infinities become 0 too,
    // not 1 or -1.
    for (float& s : data) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
}
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), data_(std::move(samples)) {
    Clean(data_);
    count_ = static_cast<int>(data_.size());
}

AudioClip::AudioClip(std::string name, int sampleCount, Maker make)
    : name_(std::move(name)), maker_(std::move(make)), count_(std::max(sampleCount, 0)) {}

AudioClipPtr AudioClip::Create(std::string name, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

AudioClipPtr AudioClip::Lazy(std::string name, int sampleCount, Maker make) {
    // Without a maker the clip is silence of the announced length, already made.
    if (!make)
        return Create(std::move(name),
                      std::vector<float>(static_cast<size_t>(std::max(sampleCount, 0)), 0.f));
    return std::make_shared<const AudioClip>(std::move(name), sampleCount, std::move(make));
}

const std::vector<float>& AudioClip::data() const {
    if (maker_) {
        Maker make = std::move(maker_);
        // Cleared before the call, so the maker runs once and its captures go when this block
        // ends.
        maker_ = nullptr;
        data_ = make();
        Clean(data_);
        if (static_cast<int>(data_.size()) != count_) {
            Debug::LogWarning("AudioClip \"" + name_ + "\": made " + std::to_string(data_.size()) +
                              " samples where " + std::to_string(count_) +
                              " were announced; the clip keeps " + std::to_string(data_.size()));
            // Changes samples() and length() too: 22050 made of 44100 announced turns 1 second
            // into 0.5.
            count_ = static_cast<int>(data_.size());
        }
    }
    return data_;
}

AudioClipPtr AudioClip::FromPcm16(std::string name, const std::vector<int16_t>& samples) {
    std::vector<float> data(samples.size());
    // Dividing by 32768 maps -32768 to exactly -1, and 32767 to just under 1.
    for (size_t i = 0; i < samples.size(); ++i) data[i] = static_cast<float>(samples[i]) / 32768.f;
    return Create(std::move(name), std::move(data));
}
