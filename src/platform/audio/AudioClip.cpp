#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

AudioClip::AudioClip(std::string name, std::vector<float> samples) : name_(std::move(name)), data_(std::move(samples)) {
    for (float& s : data_) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
}

AudioClipPtr AudioClip::Create(std::string name, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

AudioClipPtr AudioClip::FromPcm16(std::string name, const std::vector<int16_t>& samples) {
    std::vector<float> data(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) data[i] = static_cast<float>(samples[i]) / 32768.f;
    return Create(std::move(name), std::move(data));
}
