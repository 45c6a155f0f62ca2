/*
 * Keeps the group tree as a flat vector in which a group holds the index of its parent, with a
 * second vector that maps parameter names to group indices. SetFloat and GetFloat reach a level
 * through a parameter name, while GroupGain looks a group up by its own name and climbs the
 * parents. Groups are appended and not removed or reordered, so a stored index stays good.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

AudioMixer::AudioMixer() {
    // Master has to be index 0: GroupGain falls back to that index for empty and unknown names.
    groups_.push_back({"Master", -1, 0.f});
    parameters_.push_back({"Master", 0});
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return static_cast<int>(i);
    return -1;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::AddGroup(const std::string& name, const std::string& parent) {
    if (name.empty() || FindGroup(name) >= 0) {
        Debug::LogWarning("AudioMixer: group \"" + name + "\" is empty or exists already; not added");
        return false;
    }
    // The parent must exist already, so its index is below the new group's. That rules out cycles
    // and lets the climb in GroupGain end at Master's -1.
    const int p = FindGroup(parent);
    if (p < 0) {
        Debug::LogWarning("AudioMixer: group \"" + name + "\" names the unknown parent \"" + parent + "\"; not added");
        return false;
    }
    groups_.push_back({name, p, 0.f});
    // A parameter already exposed under this name keeps the group it points to.
    if (!FindParameter(name)) parameters_.push_back({name, static_cast<int>(groups_.size() - 1)});
    return true;
}

bool AudioMixer::HasGroup(std::string_view name) const { return FindGroup(name) >= 0; }

std::vector<std::string> AudioMixer::groupNames() const {
    std::vector<std::string> out;
    for (auto& g : groups_) out.push_back(g.name);
    return out;
}

bool AudioMixer::ExposeParameter(const std::string& parameter, const std::string& group) {
    const int g = FindGroup(group);
    if (g < 0 || parameter.empty()) {
        Debug::LogWarning("AudioMixer: cannot expose \"" + parameter + "\" on the unknown group \"" + group + "\"");
        return false;
    }
    for (auto& p : parameters_)
        if (p.name == parameter) {
            p.group = g;
            return true;
        }
    parameters_.push_back({parameter, g});
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    const Parameter* p = FindParameter(parameter);
    if (!p) {
        Debug::LogWarning("AudioMixer: no exposed parameter named \"" + std::string(parameter) + "\"");
        return false;
    }
    // NaN is refused here because std::clamp would pass it through; infinities end up at -80 or
    // 20.
    if (std::isnan(decibels)) {
        Debug::LogWarning("AudioMixer: \"" + std::string(parameter) + "\" was given a value that is not a number");
        return false;
    }
    groups_[static_cast<size_t>(p->group)].decibels = std::clamp(decibels, kSilentDb, kMaxDb);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    decibels = groups_[static_cast<size_t>(p->group)].decibels;
    return true;
}

float AudioMixer::GroupGain(std::string_view group) const {
    int g = group.empty() ? 0 : FindGroup(group);
    if (g < 0) g = 0;
    float gain = 1.f;
    // Levels multiply as linear gains: a group at -20 dB under Master at -6 dB gives about 0.1 ×
    // 0.5 = 0.05.
    for (; g >= 0; g = groups_[static_cast<size_t>(g)].parent) gain *= DecibelsToGain(groups_[static_cast<size_t>(g)].decibels);
    return gain;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The negated comparison also sends NaN to silence.
    if (!(decibels > kSilentDb)) return 0.f;
    return std::pow(10.f, std::min(decibels, kMaxDb) / 20.f);
}

float AudioMixer::GainToDecibels(float gain) {
    // Zero, negative and NaN gains have no usable logarithm; a gain of 0.5 gives about -6 dB.
    if (!(gain > 0.f)) return kSilentDb;
    return std::clamp(20.f * std::log10(gain), kSilentDb, kMaxDb);
}
