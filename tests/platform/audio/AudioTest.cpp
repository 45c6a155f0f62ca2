// Sound sources through the mixer on the null device: levels, playback by time, loops,
// mute, one-shots and pause; and the same on a real SDL_mixer output.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/core/Core.h"

namespace {

// Plays short generated clips through an engine's audio system and checks the levels, positions
// and endings it reports. The shared fixture owns the engine and sets up the mixer groups; a test
// makes a source, plays it, moves time on with RunFor or StepFrames, then reads played(), the
// record of starts, and playing(), the voices still sounding. Parameterized fixtures derive from
// it to run one scenario over a table of cases. Later tests check clips and the sample generators,
// mostly without an engine.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() : audio(engine.GetSystem<AudioSystem>()) {
        Time::SetTimeScale(1.f);
        audio.mixer().AddGroup("Music");
        audio.mixer().AddGroup("Sound");
        // The parent has to be there first, since AddGroup refuses an unknown one. Voices then
        // takes on the level of Sound as well as its own.
        audio.mixer().AddGroup("Voices", "Sound");
        // An exposed name is a second handle on a group's level: what is set through "Volume" is
        // read back through "Master". Group names work as parameters without being exposed.
        audio.mixer().ExposeParameter("Volume", "Master");
        audio.mixer().ExposeParameter("Scream", "Voices");
        halfSecond = AudioClip::Create("beep", Synth::Tone(440.f, 0.5f));
    }
    ~AudioTest() override { Time::SetTimeScale(1.f); }

    AudioSource* MakeSource(const char* name, const char* group = "") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->clip = halfSecond;
        s->outputAudioMixerGroup = group;
        return s;
    }

    // Declared before audio because members are initialized in declaration order, and audio is a
    // reference obtained from this engine.
    Engine engine;
    AudioSystem& audio;
    AudioClipPtr halfSecond;
};

// The decibels go to the named parameter, which may belong to the source's own group, its parent
// or an unrelated group. They enter expectedGain only in the first two cases; it is volume times
// the gain of each level on the way up to Master.
struct LevelCase {
    const char* name;
    const char* group;
    const char* parameter;
    float decibels;
    float masterDb;
    float volume;
    float expectedGain;
};

std::ostream& operator<<(std::ostream& os, const LevelCase& c) {
    return os << c.name;
}

class AudioLevelTest : public AudioTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(AudioLevelTest, SourcePlaysAtVolumeTimesGroupTimesMaster) {
    const LevelCase& c = GetParam();
    ASSERT_TRUE(audio.mixer().SetFloat(c.parameter, c.decibels));
    ASSERT_TRUE(audio.mixer().SetFloat("Volume", c.masterDb));
    AudioSource* s = MakeSource("speaker", c.group);
    s->volume = c.volume;
    s->Play();
    ASSERT_EQ(audio.played().size(), 1u);
    EXPECT_NEAR(audio.played().back().gain, c.expectedGain, 0.005f);
    ASSERT_EQ(audio.playing().size(), 1u);
    EXPECT_NEAR(audio.playing()[0].gain, c.expectedGain, 0.005f);
}

// -6 dB gives 10^(-6/20) = 0.501, and -6 on both group and master gives 0.501 * 0.501 = 0.251. The
// last lambda turns the case name into part of the test name, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Levels, AudioLevelTest,
    ::testing::Values(LevelCase{"MusicAtMinus6IsHalf", "Music", "Music", -6.f, 0.f, 1.f, 0.501f},
                      LevelCase{"MusicAtMinus80IsSilent", "Music", "Music", -80.f, 0.f, 1.f, 0.f},
                      LevelCase{"MasterSilencesEverything", "Music", "Music", 0.f, -80.f, 1.f, 0.f},
                      LevelCase{"MasterAndGroupMultiply", "Music", "Music", -6.f, -6.f, 1.f, 0.251f},
                      LevelCase{"VolumeScalesTheSource", "Sound", "Sound", 0.f, 0.f, 0.5f, 0.5f},
                      LevelCase{"NestedGroupTakesItsParents", "Voices", "Sound", -6.f, 0.f, 1.f, 0.501f},
                      LevelCase{"ExposedAliasSilencesItsGroup", "Voices", "Scream", -80.f, 0.f, 1.f, 0.f},
                      LevelCase{"OtherGroupIsUntouched", "Sound", "Music", -80.f, 0.f, 1.f, 1.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, LevelChangesReachSoundsAlreadyPlaying) {
    AudioSource* music = MakeSource("music", "Music");
    music->loop = true;
    music->Play();
    engine.StepFrames(2);
    audio.mixer().SetFloat("Volume", -80.f);
    engine.StepFrames(1);
    ASSERT_EQ(audio.playing().size(), 1u);
    // The plain formula would give 10^(-80/20) = 0.0001; equality with zero shows that this level
    // counts as full silence, while the voice itself goes on.
    EXPECT_EQ(audio.playing()[0].gain, 0.f);
    EXPECT_TRUE(music->isPlaying());
    audio.mixer().SetFloat("Volume", 0.f);
    // No frame is stepped after the change, so the reported gain has to follow the mixer at once.
    EXPECT_FLOAT_EQ(audio.playing()[0].gain, 1.f);
}

TEST_F(AudioTest, MixerParametersAreReadBackAndUnknownOnesRefused) {
    LogCapture log;
    float db = 1.f;
    audio.mixer().SetFloat("Volume", -200.f);
    ASSERT_TRUE(audio.mixer().GetFloat("Master", db));
    EXPECT_EQ(db, AudioMixer::kSilentDb);  // clamped
    EXPECT_FALSE(audio.mixer().SetFloat("Volumee", 0.f));
    EXPECT_FALSE(audio.mixer().GetFloat("Volumee", db));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Volumee"));
    EXPECT_FALSE(audio.mixer().AddGroup("Orphan", "Nowhere"));
}

TEST(AudioMixerTest, DecibelsToGain) {
    struct Case {
        float db;
        float gain;
    } cases[] = {{-80.f, 0.f}, {-120.f, 0.f}, {0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {20.f, 10.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, 1e-4f);
    }
    // The inverse: 20 * log10(0.5) = -6.0206. Zero has no finite logarithm, so it maps to the
    // floor instead.
    EXPECT_NEAR(AudioMixer::GainToDecibels(0.5f), -6.0206f, 1e-3f);
    EXPECT_EQ(AudioMixer::GainToDecibels(0.f), AudioMixer::kSilentDb);
}

// Both times are seconds from Play() as RunFor counts them, unaffected by timeScale, and they
// bracket the expected end at length / pitch. At pitch 2 the half-second clip ends at 0.25,
// between 0.2 and 0.3.
struct EndCase {
    const char* name;
    float pitch;
    float timeScale;
    double stillPlayingAt;
    double endedBy;
};

std::ostream& operator<<(std::ostream& os, const EndCase& c) {
    return os << c.name;
}

class AudioEndTest : public AudioTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AudioEndTest, NonLoopingClipStopsAfterItsLength) {
    const EndCase& c = GetParam();
    AudioSource* s = MakeSource("speaker");
    s->pitch = c.pitch;
    Time::SetTimeScale(c.timeScale);
    s->Play();
    engine.RunFor(c.stillPlayingAt);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->time(), 0.f);
    engine.RunFor(c.endedBy - c.stillPlayingAt);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(audio.playing().empty());
}

INSTANTIATE_TEST_SUITE_P(Ends, AudioEndTest,
                         ::testing::Values(EndCase{"AtNormalPitch", 1.f, 1.f, 0.45, 0.55},
                                           EndCase{"WhileTheGameIsPaused", 1.f, 0.f, 0.45, 0.55},
                                           EndCase{"AtDoublePitchInHalfTheTime", 2.f, 1.f, 0.2, 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, LoopKeepsPlayingUntilLoopIsSwitchedOff) {
    AudioSource* s = MakeSource("music", "Music");
    s->loop = true;
    s->Play();
    // Four full passes and 0.1 s of a fifth. Passes add no starts to the record, so the count
    // stays 1, and time() is the place within the current pass, not the total.
    engine.RunFor(2.1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio.PlayCount("beep"), 1);
    EXPECT_LT(s->time(), 0.5f);
    s->loop = false;
    engine.RunFor(0.55);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, MutedSourcePlaysSilentlyAndIsRecordedAtLevelZero) {
    AudioSource* s = MakeSource("music", "Music");
    s->mute = true;
    s->loop = true;
    s->Play();
    ASSERT_EQ(audio.played().size(), 1u);
    EXPECT_EQ(audio.played()[0].gain, 0.f);
    EXPECT_EQ(audio.played()[0].group, "Music");
    EXPECT_EQ(audio.played()[0].source, "music");
    engine.RunFor(0.2);
    EXPECT_TRUE(s->isPlaying());
    s->mute = false;
    engine.StepFrames(1);
    ASSERT_EQ(audio.playing().size(), 1u);
    EXPECT_FLOAT_EQ(audio.playing()[0].gain, 1.f);
}

TEST_F(AudioTest, OneShotsLayerOverTheClipAndStopStopsAll) {
    AudioSource* s = MakeSource("voice", "Sound");
    s->volume = 0.8f;
    auto crack = AudioClip::Create("crack", Synth::Noise(0.2f));
    s->Play();
    s->PlayOneShot(crack, 0.5f);
    s->PlayOneShot(crack);
    ASSERT_EQ(audio.played().size(), 3u);
    EXPECT_TRUE(audio.played()[1].oneShot);
    // The one-shot's own scale multiplies the source's volume: 0.8 * 0.5 = 0.4. Left out, it
    // counts as 1 and gives 0.8.
    EXPECT_NEAR(audio.played()[1].gain, 0.4f, 1e-5f);
    EXPECT_NEAR(audio.played()[2].gain, 0.8f, 1e-5f);
    EXPECT_EQ(audio.playing().size(), 3u);

    s->Play();  // restarts the clip, the one-shots go on
    EXPECT_EQ(audio.playing().size(), 3u);
    // 0.25 s is past the end of the 0.2 s one-shots but inside the restarted 0.5 s clip, which is
    // the voice that remains.
    engine.RunFor(0.25);
    EXPECT_EQ(audio.playing().size(), 1u);  // the one-shots ran out
    s->PlayOneShot(crack);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(audio.playing().empty());
}

TEST_F(AudioTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
    AudioSource* s = MakeSource("speaker");
    s->Play();
    engine.RunFor(0.2);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Twice the clip's length passes while paused, so a position that kept moving would leave
    // nothing to resume. Afterwards 0.2 + 0.2 = 0.4 s played is still short of 0.5, and another
    // 0.2 gets past it.
    engine.RunFor(1.0);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    engine.RunFor(0.2);
    EXPECT_TRUE(s->isPlaying());
    engine.RunFor(0.2);
    EXPECT_FALSE(s->isPlaying());
}

// Voices of ended sounds are used again; one that was paused, looping, half way through or
// at another level when it ended starts the next sound from nothing.
TEST_F(AudioTest, ASoundPlayedAfterOthersEndedStartsAfresh) {
    // This source leaves a looping voice that was stopped while paused 0.3 s in; the one-shot
    // below runs out at a gain of 0.25. Between them they set each of the states checked in v.
    AudioSource* looped = MakeSource("looped", "Music");
    looped->loop = true;
    looped->Play();
    engine.RunFor(0.3);
    looped->Pause();
    looped->Stop();
    AudioSource* quiet = MakeSource("quiet");
    quiet->volume = 0.25f;
    quiet->PlayOneShot(halfSecond);
    engine.RunFor(1.0);
    ASSERT_TRUE(audio.playing().empty());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        AudioSource* fresh = MakeSource("fresh");
        fresh->Play();
        ASSERT_EQ(audio.playing().size(), 1u);
        const AudioVoiceInfo v = audio.playing()[0];
        EXPECT_EQ(v.source, "fresh");
        EXPECT_EQ(v.position, 0.0);
        EXPECT_FALSE(v.paused);
        EXPECT_FALSE(v.loop);
        EXPECT_FALSE(v.oneShot);
        EXPECT_NEAR(v.gain, 1.f, 1e-6f);
        // It ends by its own length, not by what the voice held before.
        engine.RunFor(0.4);
        EXPECT_TRUE(fresh->isPlaying());
        // 0.4 + 0.2 = 0.6 s passes the end at 0.5, so the next round starts with nothing playing
        // and can expect exactly one voice.
        engine.RunFor(0.2);
        EXPECT_FALSE(fresh->isPlaying());
    }
}

TEST_F(AudioTest, DisabledOrDestroyedSourcesFallSilent) {
    LogCapture log;
    AudioSource* s = MakeSource("speaker");
    s->SetEnabled(false);
    s->Play();
    EXPECT_TRUE(audio.played().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "disabled"));

    s->SetEnabled(true);
    // Looping rules out the clip simply running out as the cause of the silence.
    s->loop = true;
    s->Play();
    s->gameObject().SetActive(false);
    EXPECT_TRUE(audio.playing().empty());

    AudioSource* other = MakeSource("other");
    other->loop = true;
    other->Play();
    Destroy(&other->gameObject());
    engine.StepFrames(1);
    EXPECT_TRUE(audio.playing().empty());
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenEnabled) {
    {
        // The fields are set after AddComponent, so waking has to wait until the scope closes for
        // clip and playOnAwake to count. No frame is needed before the check.
        BuildScope scope;
        auto* s = GameObject::Create("ambience")->AddComponent<AudioSource>();
        s->clip = halfSecond;
        s->playOnAwake = true;
    }
    EXPECT_EQ(audio.PlayCount("beep"), 1);
}

TEST_F(AudioTest, RealOutputPlaysAndEndsByTime) {
    // SDL's dummy driver is a real SDL_mixer output that needs no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Each test runs in a process of its own: nothing has loaded the output's library yet.
    EXPECT_FALSE(AudioSystem::OutputLibraryOpened());
    // SDL picks its driver when audio is initialized, so the variable must be set before this
    // call.
    ASSERT_TRUE(audio.OpenDevice());
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(AudioSystem::OutputLibraryOpened());
    AudioSource* s = MakeSource("speaker", "Music");
    s->pitch = 1.5f;
    AudioSource* music = MakeSource("music", "Music");
    music->loop = true;
    music->Play();
    s->Play();
    s->PlayOneShot(AudioClip::Create("tick", Synth::Tone(1000.f, 0.05f)));
    audio.mixer().SetFloat("Music", -6.f);
    // At pitch 1.5 the clip lasts 0.5 / 1.5 = 0.33 s and the tick is shorter still, so after 0.5 s
    // only the looping music remains, at the level set here after it started.
    engine.RunFor(0.5);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    ASSERT_EQ(audio.playing().size(), 1u);
    EXPECT_NEAR(audio.playing()[0].gain, 0.501f, 0.005f);
    audio.CloseDevice();
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_TRUE(music->isPlaying());  // on the null device now
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioClipTest, SamplesAreCleanedAndLengthFollowsTheirCount) {
    auto clip = AudioClip::Create("odd", {0.5f, 2.f, -3.f, std::nanf("")});
    EXPECT_EQ(clip->data(), (std::vector<float>{0.5f, 1.f, -1.f, 0.f}));
    // 22050 samples at 44100 per second last 0.5 s, and 16384 / 32768 = 0.5.
    auto pcm = AudioClip::FromPcm16("pcm", std::vector<int16_t>(22050, 16384));
    EXPECT_FLOAT_EQ(pcm->length(), 0.5f);
    EXPECT_FLOAT_EQ(pcm->data()[0], 0.5f);
}

// Counts sign changes between neighbours within [from, to). Starting at from + 1 keeps each pair
// inside the range. Zero is taken as not negative, so a 0 between a negative and a positive sample
// adds one crossing, not two. An empty range gives 0; to must not exceed b.size().
int ZeroCrossings(const Synth::Buffer& b, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((b[i - 1] < 0.f) != (b[i] < 0.f)) ++n;
    return n;
}

TEST(SynthTest, ToneHasItsFrequencyAndLength) {
    auto tone = Synth::Tone(440.f, 1.f, Synth::Wave::Sine, 0.5f);
    ASSERT_EQ(tone.size(), 44100u);
    // A sine crosses zero twice per period, so 440 periods give about 880; the margin of 2 allows
    // for the ends.
    EXPECT_NEAR(ZeroCrossings(tone, 0, tone.size()), 880, 2);
    float peak = 0.f;
    for (float s : tone) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.5f, 1e-3f);
    EXPECT_NEAR(Synth::NoteFrequency(69), 440.f, 1e-3f);
    EXPECT_NEAR(Synth::NoteFrequency(81), 880.f, 1e-2f);
}

TEST(SynthTest, SweepRisesAndEnvelopeClosesBothEnds) {
    auto sweep = Synth::Sweep(200.f, 800.f, 1.f);
    const size_t half = sweep.size() / 2;
    // With an even rise the halves would average 350 and 650 Hz, a ratio of about 1.86, so the
    // factor 1.5 leaves room while a steady tone would fail.
    EXPECT_GT(ZeroCrossings(sweep, half, sweep.size()), 1.5 * ZeroCrossings(sweep, 0, half));
    Synth::Envelope(sweep, 0.05f, 0.1f, 0.5f, 0.2f);
    EXPECT_EQ(sweep.front(), 0.f);
    EXPECT_NEAR(sweep.back(), 0.f, 1e-6f);
    float mid = 0.f;
    // A single sample could fall near a zero crossing, so the peak is taken over 400 samples,
    // about 9 ms.
    for (size_t i = half - 200; i < half + 200; ++i) mid = std::max(mid, std::fabs(sweep[i]));
    EXPECT_NEAR(mid, 0.25f, 0.01f);  // sustain 0.5 of amplitude 0.5
}

TEST(SynthTest, NoiseRepeatsForItsSeedAndMixingGrowsTheBuffer) {
    EXPECT_EQ(Synth::Noise(0.1f, 0.5f, 7), Synth::Noise(0.1f, 0.5f, 7));
    EXPECT_NE(Synth::Noise(0.1f, 0.5f, 7), Synth::Noise(0.1f, 0.5f, 8));
    Synth::Buffer out = Synth::Tone(300.f, 0.1f);
    // The second tone starts at 0.05 s and lasts 0.1 s, so the buffer must grow to 0.15 s.
    Synth::MixInto(out, Synth::Tone(500.f, 0.1f), 0.05f);
    EXPECT_EQ(out.size(), static_cast<size_t>(Synth::SampleCount(0.15f)));
    auto melody = Synth::Melody({60, -1, 64}, 0.1f);
    EXPECT_EQ(melody.size(), 3u * static_cast<size_t>(Synth::SampleCount(0.1f)));
    // A negative frequency keeps the length and gives silence; a negative length gives an empty
    // buffer.
    EXPECT_TRUE(Synth::Tone(-5.f, 0.1f) == Synth::Silence(0.1f));
    EXPECT_TRUE(Synth::Tone(440.f, -1.f).empty());
}

// A lazy clip: its length is known at once and plays on the silent device without its
// samples being made; the first read of the samples makes them, once.
TEST_F(AudioTest, LazyClipPlaysHeadlessWithoutBeingMadeAndIsMadeOnceWhenRead) {
    int made = 0;
    AudioClipPtr clip = AudioClip::Lazy("later", Synth::SampleCount(0.5f), [&made] {
        ++made;
        return Synth::Tone(440.f, 0.5f);
    });
    EXPECT_FALSE(clip->made());
    EXPECT_NEAR(clip->length(), 0.5f, 1e-4f);
    AudioSource* s = MakeSource("speaker");
    s->clip = clip;
    s->Play();
    engine.RunFor(0.45);
    EXPECT_TRUE(s->isPlaying());
    engine.RunFor(0.1);
    EXPECT_FALSE(s->isPlaying()) << "it ends by its announced length";
    EXPECT_EQ(made, 0) << "nothing needed its samples";

    // This first read runs the maker; the later data() call reuses its result, which is why made
    // ends at 1.
    EXPECT_EQ(clip->data().size(), static_cast<size_t>(Synth::SampleCount(0.5f)));
    EXPECT_TRUE(clip->made());
    EXPECT_EQ(clip->data(), AudioClip::Create("now", Synth::Tone(440.f, 0.5f))->data());
    EXPECT_EQ(made, 1);
}

TEST(AudioClipTest, LazyClipThatMakesAnotherLengthSaysSoAndKeepsWhatItMade) {
    Engine engine;
    LogCapture logs;
    AudioClipPtr clip = AudioClip::Lazy("short", 1000, [] { return std::vector<float>(10, 2.f); });
    // Asked before data(), so the answer is the announced count; after the read it is the real
    // one, 10.
    EXPECT_EQ(clip->samples(), 1000);
    ASSERT_EQ(clip->data().size(), 10u);
    EXPECT_EQ(clip->samples(), 10);
    EXPECT_EQ(clip->data()[0], 1.f) << "made samples are clipped like any others";
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "\"short\": made 10 samples where 1000 were announced"));
}

}  // namespace
