/*
 * Synthesises the game's sounds from monster traits and builds the objects that play them. Build
 * draws the random choices of each sound into a small plan and wraps that plan, with its render
 * function, in a lazy clip. BuildSoundPlayers then puts the clips on audio sources under one root
 * and hands them to AudioTimer and BackMusic, unless either player already exists. A clip is told
 * its sample count before any sample is made, so each plan's Samples must agree with the length
 * its render function produces.
 */
#include "level/GameSounds.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>

#include "level/AudioTimer.h"
#include "level/BackMusic.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"

namespace GameSounds {

namespace {

using Synth::Buffer;
using Synth::Wave;

// Each sound draws from its own stream, so adding a sound never changes the others.
std::mt19937 Stream(uint32_t seed, uint32_t which) {
    // Both numbers feed the seed sequence, so the same seed and stream number give the same draws
    // on every run.
    std::seed_seq seq{seed, which};
    return std::mt19937(seq);
}

// A factor around 1: a spread of 0.05 gives 0.95 to 1.05.
float Jitter(std::mt19937& rng, float spread) {
    return 1.f + std::uniform_real_distribution<float>(-spread, spread)(rng);
}

uint32_t NoiseSeed(std::mt19937& rng) {
    // Setting the lowest bit keeps the seed odd and therefore never zero.
    return rng() | 1u;
}

// Every random choice of a sound is drawn when the set is built, in the order the sounds
// are listed; the samples are made from those choices only when the clip is first used.
// So a run that plays nothing (headless) synthesises nothing, and a played sound is the
// same whenever it is made.
AudioClipPtr Finish(std::string name, int count, std::function<Buffer()> make, float peak) {
    return AudioClip::Lazy(std::move(name), count, [make = std::move(make), peak] {
        // Normalising comes after all layers are mixed, so the gains inside a render function set
        // only the balance between layers, and peak sets the final level.
        Buffer samples = make();
        Synth::Normalize(samples, peak);
        return samples;
    });
}

// Samples `source` adds to a buffer of `length` samples when mixed in `offset` seconds in.
int Mixed(int length, float offset, int source) {
    // With 1000 samples, a source of 300 mixed in at sample 800 gives 1100; mixed in at sample 500
    // it fits, and 1000 stands.
    return std::max(length, Synth::SampleCount(offset) + source);
}

// A growl: a glide with an octave below it, a wobble and some breath.
struct VoicePlan {
    VoiceTraits t;
    float from = 0.f, to = 0.f, wobble = 0.f;
    uint32_t breathSeed = 1;
};
// The order of the draws is part of the sound: swapping two of them, or adding one, changes this
// voice and whatever the same stream plans afterwards. The end pitch builds on the jittered start,
// so a pitch of 100 with glide 0.8 starts within 95 to 105 and ends within about 72 to 88.
VoicePlan PlanVoice(const VoiceTraits& t, std::mt19937& rng) {
    VoicePlan p{t};
    p.from = t.pitch * Jitter(rng, 0.05f);
    p.to = p.from * t.glide * Jitter(rng, 0.05f);
    p.breathSeed = NoiseSeed(rng);
    p.wobble = t.wobble * Jitter(rng, 0.1f);
    return p;
}
int Samples(const VoicePlan& p) {
    // Every layer of Voice starts at 0 and lasts this long, so no layer extends the buffer.
    return Synth::SampleCount(p.t.length);
}
Buffer Voice(const VoicePlan& p) {
    const VoiceTraits& t = p.t;
    Buffer out = Synth::Sweep(p.from, p.to, t.length, t.wave, 0.5f);
    Synth::MixInto(out, Synth::Sweep(p.from * 0.5f, p.to * 0.5f, t.length, Wave::Sine, 0.5f), 0.f, 0.6f);
    Buffer breath = Synth::Noise(t.length, 0.5f, p.breathSeed);
    // Filtered before it is mixed in, since a low-pass on the whole mix would dull the glide too.
    Synth::LowPass(breath, p.from * 3.f);
    Synth::MixInto(out, breath, 0.f, t.hiss);
    Synth::Tremolo(out, p.wobble, 0.55f);
    // Applied last so that glide, octave and breath rise and fade as one sound.
    Synth::Envelope(out, 0.02f, 0.12f, 0.75f, t.length * 0.35f);
    return out;
}

// A long fall in pitch over a thud.
struct DeathPlan {
    VoiceTraits t;
    float from = 0.f;
    uint32_t thudSeed = 1;
};
DeathPlan PlanDeath(const VoiceTraits& t, std::mt19937& rng) {
    DeathPlan p{t};
    p.from = t.pitch * 1.2f * Jitter(rng, 0.05f);
    p.thudSeed = NoiseSeed(rng);
    return p;
}
int Samples(const DeathPlan& p) {
    const float length = p.t.length * 1.6f;
    // The thud can outlast the fall. A voice length of 0.4 s gives a fall of 0.64 s, but the thud
    // starts at 0.352 s and ends at 0.702 s, so the buffer must be longer. At 1 s the fall lasts
    // 1.6 s and the thud ends inside it. The factors 1.6, 0.55 and 0.35 must match those in Death.
    return Mixed(Synth::SampleCount(length), length * 0.55f, Synth::SampleCount(0.35f));
}
Buffer Death(const DeathPlan& p) {
    const VoiceTraits& t = p.t;
    const float length = t.length * 1.6f;
    Buffer out = Synth::Sweep(p.from, p.from * 0.25f, length, t.wave, 0.5f);
    Synth::Tremolo(out, t.wobble * 0.5f, 0.4f);
    // The fall gets its envelope before the thud is added, so the thud keeps its own sharp attack
    // and is not faded with the tail.
    Synth::Envelope(out, 0.01f, 0.2f, 0.6f, length * 0.5f);
    Buffer thud = Synth::Noise(0.35f, 0.8f, p.thudSeed);
    Synth::LowPass(thud, 180.f);
    Synth::Envelope(thud, 0.002f, 0.08f, 0.3f, 0.2f);
    Synth::MixInto(out, thud, length * 0.55f, 1.5f);
    return out;
}

// A few seconds that loop: a walk over the minor pentatonic above a root-and-fifth bass.
struct ThemePlan {
    ThemeTraits t;
    std::vector<int> lead, bass;
};
ThemePlan PlanTheme(const ThemeTraits& t, std::mt19937& rng) {
    static constexpr int kScale[] = {0, 3, 5, 7, 10, 12, 15};
    constexpr int kBars = 2, kNotesPerBar = 8;
    ThemePlan p{t, {}, {}};
    int step = 2;
    for (int bar = 0; bar < kBars; ++bar) {
        // One bass note per bar, an octave below the root, with odd bars a fifth higher: root 45
        // gives 33, then 40.
        p.bass.push_back(t.root - 12 + (bar % 2 == 1 ? 7 : 0));
        for (int i = 0; i < kNotesPerBar; ++i) {
            const int move = std::uniform_int_distribution<int>(-2, 2)(rng);
            // The walk stays on the scale's seven entries, and it moves on even when the note
            // turns out to be a rest.
            step = std::clamp(step + move, 0, static_cast<int>(std::size(kScale)) - 1);
            // Rests now and then give each theme its rhythm.
            const bool rest = std::uniform_int_distribution<int>(0, 5)(rng) == 0;
            // A rest is stored as -1. Otherwise root 45 at step 4 gives 45 + 12 + 10 = 67.
            p.lead.push_back(rest ? -1 : t.root + 12 + kScale[step]);
        }
    }
    // The bar ends on the root, so the loop comes home.
    p.lead.back() = t.root + 12;
    return p;
}
// Must equal kNotesPerBar in PlanTheme, or the bass and the lead would differ in length and the
// loop would not line up.
constexpr int kThemeNotesPerBar = 8;
// Sixteen lead notes of one beat span the same time as two bass notes of eight beats. Samples are
// counted per note before multiplying, so the totals can differ slightly, and the longer one is
// kept.
int Samples(const ThemePlan& p) {
    const int lead = static_cast<int>(p.lead.size()) * Synth::SampleCount(p.t.beat);
    const int bass = static_cast<int>(p.bass.size()) *
                     Synth::SampleCount(p.t.beat * static_cast<float>(kThemeNotesPerBar));
    return std::max(lead, bass);
}
Buffer Theme(const ThemePlan& p) {
    Buffer out = Synth::Melody(p.lead, p.t.beat, p.t.lead, 0.3f);
    Synth::MixInto(out,
                   Synth::Melody(p.bass, p.t.beat * static_cast<float>(kThemeNotesPerBar), p.t.bass, 0.35f));
    return out;
}

struct CryPlan {
    int index = 0;
    float from = 0.f, to = 0.f;
};
// The two ranges do not overlap, so a cry always falls in pitch.
CryPlan PlanEnemyCry(int index, std::mt19937& rng) {
    CryPlan p{index};
    p.from = std::uniform_real_distribution<float>(650.f, 1150.f)(rng);
    p.to = std::uniform_real_distribution<float>(170.f, 360.f)(rng);
    return p;
}
// Shared by Samples and EnemyCry so that both use the same length; index 2 lasts 0.42 s.
float CryLength(int index) {
    return 0.32f + 0.05f * static_cast<float>(index);
}
int Samples(const CryPlan& p) {
    return Synth::SampleCount(CryLength(p.index));
}
Buffer EnemyCry(const CryPlan& p) {
    const float length = CryLength(p.index);
    // The index sets the cries apart: even ones are saw and odd ones square, with tremolo values
    // of 14, 20, 26 and so on.
    const Wave wave = p.index % 2 == 0 ? Wave::Saw : Wave::Square;
    Buffer out = Synth::Sweep(p.from, p.to, length, wave, 0.5f);
    Synth::Tremolo(out, 14.f + 6.f * static_cast<float>(p.index), 0.5f);
    Synth::Envelope(out, 0.005f, 0.06f, 0.7f, length * 0.4f);
    return out;
}

constexpr float kSnaps[] = {0.f, 0.035f, 0.07f};
struct CrackPlan {
    // One seed per snap, so the snaps are different noise; the array grows with kSnaps.
    uint32_t seeds[std::size(kSnaps)] = {};
};
CrackPlan PlanBoneCrack(std::mt19937& rng) {
    CrackPlan p;
    for (uint32_t& seed : p.seeds) seed = NoiseSeed(rng);
    return p;
}
int Samples(const CrackPlan&) {
    int n = Synth::SampleCount(0.25f);
    // The last snap ends at 0.07 + 0.06 = 0.13 s, inside the 0.25 s base; the loop keeps the count
    // right if a later snap is added.
    for (float at : kSnaps) n = Mixed(n, at, Synth::SampleCount(0.06f));
    return n;
}
Buffer BoneCrack(const CrackPlan& p) {
    Buffer out = Synth::Silence(0.25f);
    for (size_t i = 0; i < std::size(kSnaps); ++i) {
        Buffer snap = Synth::Noise(0.06f, 0.9f, p.seeds[i]);
        Synth::LowPass(snap, 3200.f);
        Synth::Envelope(snap, 0.001f, 0.015f, 0.25f, 0.04f);
        Synth::MixInto(out, snap, kSnaps[i]);
    }
    return out;
}

struct WallPlan {
    uint32_t knockSeed = 1;
};
WallPlan PlanHitWall(std::mt19937& rng) {
    return WallPlan{NoiseSeed(rng)};
}
int Samples(const WallPlan&) {
    // The knock ends well before the sweep, so the result is the 0.3 s sweep.
    return Mixed(Synth::SampleCount(0.3f), 0.f, Synth::SampleCount(0.12f));
}
Buffer HitWall(const WallPlan& p) {
    Buffer out = Synth::Sweep(130.f, 45.f, 0.3f, Wave::Sine, 0.8f);
    Buffer knock = Synth::Noise(0.12f, 0.6f, p.knockSeed);
    Synth::LowPass(knock, 900.f);
    Synth::MixInto(out, knock);
    // Here the envelope follows the mix, so sweep and knock share one attack and fade.
    Synth::Envelope(out, 0.002f, 0.05f, 0.5f, 0.2f);
    return out;
}

template <typename Plan>
AudioClipPtr Lazy(std::string name, Plan plan, Buffer (*render)(const Plan&), float peak) {
    // Counted before the plan is moved into the closure. The overload of Samples is chosen by plan
    // type, so a new sound needs a plan, a Samples overload and a render function.
    const int count = Samples(plan);
    return Finish(
        std::move(name), count, [plan = std::move(plan), render] { return render(plan); }, peak);
}

}  // namespace

SoundSet Build(const std::vector<MonsterTraits>& monsters, uint32_t seed) {
    SoundSet set;
    set.monsters.reserve(monsters.size());
    for (size_t n = 0; n < monsters.size(); ++n) {
        const MonsterTraits& t = monsters[n];
        // One stream per monster, by its place in the list: changing one monster's traits leaves
        // the others' draws alone, while reordering the list changes them.
        auto rng = Stream(seed, static_cast<uint32_t>(n));
        MonsterSounds& m = set.monsters.emplace_back();
        m.name = t.name;
        // Planned in the order they were always drawn, so each sounds as it did.
        VoicePlan voice = PlanVoice(t.voice, rng);
        DeathPlan death = PlanDeath(t.voice, rng);
        ThemePlan theme = PlanTheme(t.theme, rng);
        m.voice = Lazy("Voice_" + t.name, std::move(voice), &Voice, 0.9f);
        m.death = Lazy("Die_" + t.name, std::move(death), &Death, 0.9f);
        m.theme = Lazy("Theme_" + t.name, std::move(theme), &Theme, 0.6f);
    }
    // The cries, the bone crack and the wall hit share this stream in turn, so another cry would
    // also change the crack and the wall hit.
    auto rng = Stream(seed, 100u);
    for (int i = 0; i < EnemyCryCount; ++i)
        set.enemyCries.push_back(
            Lazy("EnemyCry_" + std::to_string(i + 1), PlanEnemyCry(i, rng), &EnemyCry, 0.8f));
    set.boneCrack = Lazy("BoneCrack", PlanBoneCrack(rng), &BoneCrack, 0.9f);
    set.hitWall = Lazy("HitWall", PlanHitWall(rng), &HitWall, 0.9f);
    return set;
}

}  // namespace GameSounds

namespace {

// A group the mixer has, else Master (with a warning, once per build).
std::string GroupOrMaster(const AudioMixer& mixer, const std::string& group) {
    // An empty name already stands for Master, so it passes without a warning.
    if (group.empty() || mixer.HasGroup(group)) return group;
    Debug::LogWarning("BuildSoundPlayers: the mixer has no group \"" + group +
                      "\"; those sounds play through Master");
    return {};
}

Ref<AudioSource> MakeSource(Transform& parent, const std::string& name, const AudioClipPtr& clip,
                            const std::string& group) {
    auto* source = GameObject::Create(name, &parent)->AddComponent<AudioSource>();
    // The clip may be null, as it is for the music source, which gets its clip from SetMusic.
    source->clip = clip;
    source->outputAudioMixerGroup = group;
    return source;
}

// The root of the players a boot built already, if any.
GameObject* ExistingSoundPlayers() {
    // Either player is enough to count as built; the root of the sound player is preferred when
    // both exist.
    if (!AudioTimer::ins && !BackMusic::ins) return nullptr;
    return &(AudioTimer::ins ? AudioTimer::ins->transform() : BackMusic::ins->transform())
                .root()
                .gameObject();
}

}  // namespace

GameObject* BuildSoundPlayers(AudioMixer& mixer, const std::vector<GameSounds::MonsterTraits>& monsters) {
    // Checked here as well as in the other overload, so that no sounds are planned when the
    // players already exist.
    if (GameObject* existing = ExistingSoundPlayers()) return existing;
    return BuildSoundPlayers(mixer, GameSounds::Build(monsters));
}

GameObject* BuildSoundPlayers(AudioMixer& mixer, const GameSounds::SoundSet& sounds,
                              const GameSounds::SoundGroups& groups) {
    if (GameObject* existing = ExistingSoundPlayers()) return existing;
    const std::string voices = GroupOrMaster(mixer, groups.voices);
    const std::string music = GroupOrMaster(mixer, groups.music);
    const std::string effects = GroupOrMaster(mixer, groups.effects);

    // The players wake when the scope closes, with every field already set.
    BuildScope scope;
    GameObject* root = GameObject::Create("SoundPlayers");

    GameObject* timerObject = GameObject::Create("AudioTimer", &root->transform());
    Transform& t = timerObject->transform();
    auto* timer = timerObject->AddComponent<AudioTimer>();
    for (const GameSounds::MonsterSounds& m : sounds.monsters) {
        timer->voices.push_back(MakeSource(t, "audioClip_" + m.name, m.voice, voices));
        // Each monster adds one entry to both lists, an empty one if it has no death clip, because
        // the position in the list is the monster number.
        timer->audioClip_Monster_Die.push_back(
            m.death ? MakeSource(t, "audioClip_Monster_Die_" + m.name, m.death, voices) : Ref<AudioSource>());
    }
    for (size_t i = 0; i < sounds.enemyCries.size(); ++i)
        timer->audioClip_Rnd.push_back(
            MakeSource(t, "audioClip_Rnd_" + std::to_string(i + 1), sounds.enemyCries[i], effects));
    timer->audioClip_Die = MakeSource(t, "audioClip_Die", sounds.boneCrack, effects);
    timer->audioClip_HitWall = MakeSource(t, "audioClip_HitWall", sounds.hitWall, effects);

    GameObject* musicObject = GameObject::Create("BackMusic", &root->transform());
    auto* back = musicObject->AddComponent<BackMusic>();
    // Needed before BackMusic wakes, since its Awake silences this mixer. Only the address is
    // kept, so the mixer must outlive the player.
    back->audioMixer = &mixer;
    back->audioSource = MakeSource(musicObject->transform(), "audioSource", nullptr, music);
    back->audioSource->loop = true;
    // Pushed in monster order, empty clips included, so theme numbers match voice numbers.
    for (const auto& m : sounds.monsters) back->themes.push_back(m.theme);

    // Asked for on the root, because BackMusic has a parent here and skips its own call.
    DontDestroyOnLoad(root);
    return root;
}
