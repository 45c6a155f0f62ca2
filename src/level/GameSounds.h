// The game's synthesised sounds and the run-long objects that play them. Every monster
// number has its own voice, death sound and theme, made from its traits (game.json's
// monsters); the opponents share a few death cries, a bone crack and a wall hit. Built from
// a seed, so every run sounds the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/core/Core.h"

class AudioMixer;

namespace GameSounds {

inline constexpr int EnemyCryCount = 5;
inline constexpr uint32_t DefaultSeed = 20240611u;

// What makes a monster's voice its own; its death cry is made from it too.
struct VoiceTraits {
    float pitch = 0.f;  // Hz at the start of the voice
    float glide = 1.f;  // end pitch over start pitch
    Synth::Wave wave = Synth::Wave::Sine;
    float wobble = 0.f;  // growl rate, per second
    float hiss = 0.f;    // noise share
    float length = 0.f;  // seconds of the voice
};

// A monster's looping theme: a walk over the minor pentatonic of its key.
struct ThemeTraits {
    int root = 0;      // MIDI note of the theme's key
    float beat = 0.f;  // seconds per theme note
    Synth::Wave lead = Synth::Wave::Square;
    Synth::Wave bass = Synth::Wave::Sine;
};

// One monster's sounds (game.json's "soundName", "voice" and "theme" of a monster); its
// clips are Voice_<name>, Die_<name> and Theme_<name>.
struct MonsterTraits {
    std::string name;
    VoiceTraits voice;
    ThemeTraits theme;
};

struct MonsterSounds {
    std::string name;  // the traits' name, which the clips and their sources are named after
    AudioClipPtr voice;
    AudioClipPtr death;
    AudioClipPtr theme;  // loops
};

struct SoundSet {
    std::vector<MonsterSounds> monsters;  // by monster number
    std::vector<AudioClipPtr> enemyCries;
    AudioClipPtr boneCrack;
    AudioClipPtr hitWall;
};

// One entry of `monsters` per monster number, in the same order.
SoundSet Build(const std::vector<MonsterTraits>& monsters, uint32_t seed = DefaultSeed);

// The mixer groups the sound players play through.
struct SoundGroups {
    // The monsters' voices and death sounds: the group behind "Scream", which panels mute.
    std::string voices = "Voices";
    std::string music = "Music";
    // Opponents' cries, bone cracks and wall hits.
    std::string effects = "Sound";
};

}  // namespace GameSounds

// The boot scene's sound players: a run-long "SoundPlayers" object holding the AudioTimer
// and BackMusic objects, every source wired to its clip and mixer group. When the players
// exist already (a second boot), nothing is built (nor synthesised) and the existing object
// is returned.
GameObject* BuildSoundPlayers(AudioMixer& mixer, const std::vector<GameSounds::MonsterTraits>& monsters);
GameObject* BuildSoundPlayers(AudioMixer& mixer, const GameSounds::SoundSet& sounds,
                              const GameSounds::SoundGroups& groups = {});
