// The game's mixer: a tree of groups under "Master", each with a level in decibels
// (0 full, -80 silent), reached by exposed parameter names as scene data names them.
//
//     mixer.AddGroup("Music");
//     mixer.AddGroup("Voices");
//     mixer.ExposeParameter("Volume", "Master");
//     mixer.ExposeParameter("Scream", "Voices");
//     mixer.SetFloat("Volume", -80.f);  // everything silent
#pragma once

#include <string>
#include <string_view>
#include <vector>

class AudioMixer {
public:
    static constexpr float kSilentDb = -80.f;
    static constexpr float kMaxDb = 20.f;

    AudioMixer();

    // A new group under `parent`; its own name is exposed as a parameter of its level.
    bool AddGroup(const std::string& name, const std::string& parent = "Master");
    bool HasGroup(std::string_view name) const;
    std::vector<std::string> groupNames() const;
    // `parameter` sets and reads the level of `group`.
    bool ExposeParameter(const std::string& parameter, const std::string& group);

    // Levels in decibels, clamped to -80..20. False (and a warning) for an unknown name.
    bool SetFloat(std::string_view parameter, float decibels);
    bool GetFloat(std::string_view parameter, float& decibels) const;

    // The linear gain a source on `group` gets from the mixer: the product of the
    // group's level and every level above it up to Master. An unknown or empty group
    // is Master.
    float GroupGain(std::string_view group) const;

    // -80 dB and below is silence (0); 0 dB is 1.
    static float DecibelsToGain(float decibels);
    static float GainToDecibels(float gain);

private:
    struct Group {
        std::string name;
        int parent;  // -1 for Master
        float decibels;
    };
    struct Parameter {
        std::string name;
        int group;
    };
    int FindGroup(std::string_view name) const;
    const Parameter* FindParameter(std::string_view name) const;

    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
};
