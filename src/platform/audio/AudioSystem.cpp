/*
 * Tracks a Voice for each sound and decides itself when that sound ends; the device, when open, is
 * only told what to do through handles. AudioSource's methods forward to the engine's AudioSystem,
 * where Start adds a voice and EndFrame moves the voices on by unscaled time and passes on gain
 * changes. Stopping a voice only marks it as ended, and SweepEnded later takes it out of the list
 * and keeps it for reuse. Since position and end are worked out here, a voice without a device
 * handle behaves the same, only unheard.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
const std::string kMaster = "Master";
constexpr float kMaxPitch = 3.f;
}  // namespace

struct AudioSystem::Voice {
    // Reads as null once the source is gone, which makes Advance end the voice.
    Ref<AudioSource> source;
    const AudioSource* key = nullptr;  // for lookups; only compared, never followed
    AudioClipPtr clip;
    float volumeScale = 1.f;
    float pitch = 1.f;
    bool oneShot = false;
    bool paused = false;
    // What the device was last told about looping; the source's own flag may change while the
    // sound plays.
    bool deviceLoop = false;
    double position = 0.0;
    long startFrame = 0;
    // The last level worked out for the device, kept so that Advance calls it only on a change.
    float gain = 0.f;
    int handle = 0;  // on the device; 0 when none
    bool ended = false;
};

AudioSystem::AudioSystem() {
    // Enough voices made up front for a busy level: playing a sound then allocates nothing.
    voices_.reserve(kMaxSpareVoices);
    spare_.reserve(kMaxSpareVoices);
    for (size_t i = 0; i < kReadyVoices; ++i) spare_.push_back(std::make_unique<Voice>());
}

AudioSystem::~AudioSystem() {
    CloseDevice();
}

bool AudioSystem::OpenDevice() {
    if (device_) return true;
    device_ = OpenMixerDevice();
    if (!device_) return false;
    // Sounds already under way go on from the start on the real output.
    for (auto& v : voices_) {
        if (v->ended) continue;
        v->deviceLoop = !v->oneShot && v->source && v->source->loop;
        // A handle of 0 (no free channel) is accepted: the voice keeps its time without being
        // heard.
        v->handle = device_->Start(v->clip, v->pitch, v->deviceLoop, v->gain);
        if (v->handle && v->paused) device_->SetPaused(v->handle, true);
    }
    return true;
}

bool AudioSystem::OutputLibraryOpened() {
    return MixerLibrary::Opened();
}

// The voices themselves stay and go on keeping time. Their handles are cleared because they mean
// nothing to a device opened later, on which OpenDevice starts them again.
void AudioSystem::CloseDevice() {
    if (!device_) return;
    for (auto& v : voices_)
        if (v->handle) {
            device_->Stop(v->handle);
            v->handle = 0;
        }
    device_.reset();
}

// Returns a reference into the source or to kMaster, so use it before the source's group name
// changes.
const std::string& AudioSystem::GroupOf(const AudioSource& source) const {
    const std::string& g = source.outputAudioMixerGroup;
    if (g.empty() || !mixer_.HasGroup(g)) return kMaster;
    return g;
}

float AudioSystem::EffectiveGain(const AudioSource& source, float volumeScale) const {
    if (source.mute) return 0.f;
    // A volume or scale that is not finite counts as silence. The scale has no upper limit here:
    // volume 0.5, scale 2 and a group gain of 0.1 give 0.1.
    const float volume = std::isfinite(source.volume) ? std::clamp(source.volume, 0.f, 1.f) : 0.f;
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.f) : 0.f;
    return volume * scale * mixer_.GroupGain(GroupOf(source));
}

void AudioSystem::Start(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool oneShot) {
    if (!clip) return;
    const std::string& wanted = source.outputAudioMixerGroup;
    // The names already warned about are remembered, so a sound repeated on a missing group logs
    // one line.
    if (!wanted.empty() && !mixer_.HasGroup(wanted) &&
        std::find(warnedGroups_.begin(), warnedGroups_.end(), wanted) == warnedGroups_.end()) {
        warnedGroups_.push_back(wanted);
        Debug::LogWarning("AudioSource on " + source.gameObject().name + ": no mixer group \"" + wanted +
                          "\"; it plays through Master");
    }
    // A source has at most one voice that is not a one-shot, which SourceTime relies on.
    // StopSource also sweeps, so the voice just replaced can be taken from the spares below.
    if (!oneShot) StopSource(source, false);

    // Voices that ended are used again: a sound played every few seconds allocates nothing.
    std::unique_ptr<Voice> v;
    if (spare_.empty()) {
        v = std::make_unique<Voice>();
    } else {
        v = std::move(spare_.back());
        spare_.pop_back();
        *v = Voice{};
    }
    v->source = Ref<AudioSource>(&source);
    v->key = &source;
    v->clip = clip;
    v->volumeScale = volumeScale;
    // Fixed for the life of the voice, since the device gets the pitch only at the start. At pitch
    // 0 the position stands still, so a clip with any length stays until it is stopped.
    v->pitch = std::isfinite(source.pitch) ? std::clamp(source.pitch, 0.f, kMaxPitch) : 1.f;
    v->oneShot = oneShot;
    v->startFrame = Time::frameCount();
    v->gain = EffectiveGain(source, volumeScale);
    if (device_) {
        v->deviceLoop = !oneShot && source.loop;
        v->handle = device_->Start(clip, v->pitch, v->deviceLoop, v->gain);
    }

    if (recordLimit > 0) {
        // Room for the whole record at once: it is only ever halved, never grown again.
        if (played_.capacity() < recordLimit) played_.reserve(recordLimit);
        // Dropping the older half at once avoids shifting the whole record on each new sound: a
        // full 4096 loses 2049 entries and keeps 2047. The + 1 makes room even at a limit of 1.
        if (played_.size() >= recordLimit)
            played_.erase(played_.begin(), played_.begin() + static_cast<long>(played_.size() / 2 + 1));
        played_.push_back({clip->name(), GroupOf(source), source.gameObject().name, v->gain,
                           Time::realtimeSinceStartup(), oneShot});
    }
    voices_.push_back(std::move(v));
}

// Leaves the voice in voices_, so it can be called while that list is being walked; the caller
// sweeps afterwards. A second call does nothing.
void AudioSystem::StopVoice(Voice& v) {
    if (v.ended) return;
    v.ended = true;
    if (device_ && v.handle) device_->Stop(v.handle);
    v.handle = 0;
}

void AudioSystem::SweepEnded() {
    // Ended voices go to the spares, in place: no list is made and dropped.
    size_t kept = 0;
    // Living voices slide down over the gaps in their old order: with A, B ended and C, C moves to
    // slot 1 and the list shrinks to 2. Ended voices beyond the spare limit are destroyed.
    for (size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i]->ended) {
            if (kept != i) voices_[kept] = std::move(voices_[i]);
            ++kept;
        } else if (spare_.size() < kMaxSpareVoices) {
            // A spare must not hold on to its clip, or the clip would stay alive and the device's
            // cache would count it as still in use.
            voices_[i]->source.reset();
            voices_[i]->clip.reset();
            spare_.push_back(std::move(voices_[i]));
        }
    }
    voices_.resize(kept);
}

// Matches by address through `key`, so voices whose source reference is already empty can be
// compared too.
void AudioSystem::StopSource(const AudioSource& source, bool oneShotsToo) {
    for (auto& v : voices_)
        if (v->key == &source && (oneShotsToo || !v->oneShot)) StopVoice(*v);
    SweepEnded();
}

void AudioSystem::PauseSource(const AudioSource& source, bool paused) {
    for (auto& v : voices_) {
        // Skipping voices already in the wanted state keeps repeated calls away from the device.
        // One-shots are paused along with the clip.
        if (v->key != &source || v->ended || v->paused == paused) continue;
        v->paused = paused;
        if (device_ && v->handle) device_->SetPaused(v->handle, paused);
    }
}

bool AudioSystem::IsSourcePlaying(const AudioSource& source) const {
    for (auto& v : voices_)
        if (v->key == &source && !v->ended && !v->paused) return true;
    return false;
}

// A paused clip still reports its position; one-shots do not count.
float AudioSystem::SourceTime(const AudioSource& source) const {
    for (auto& v : voices_)
        if (v->key == &source && !v->ended && !v->oneShot) return static_cast<float>(v->position);
    return 0.f;
}

void AudioSystem::Advance(Voice& v, double dt) {
    AudioSource* src = v.source.get();
    if (!src) {
        StopVoice(v);
        return;
    }
    // Worked out afresh each frame, even while paused, so changes to mute, volume or the mixer's
    // levels reach sounds already playing.
    const float gain = EffectiveGain(*src, v.volumeScale);
    if (gain != v.gain) {
        v.gain = gain;
        if (device_ && v.handle) device_->SetGain(v.handle, gain);
    }
    // A sound counts its time from the frame after the one it started in.
    if (v.paused || v.startFrame == Time::frameCount()) return;
    const double length = v.clip->length();
    // Position counts seconds of the clip, not of the clock: 0.02 s at pitch 2 moves it by 0.04.
    v.position += dt * v.pitch;
    if (v.position < length) return;
    // Read from the source now, so clearing `loop` ends the sound at its next end even if the
    // device is looping it; StopVoice then halts the channel. A clip of length 0 ends here as
    // well, before fmod would divide by it.
    const bool loops = !v.oneShot && src->loop && length > 0.0;
    if (!loops) {
        StopVoice(v);
        return;
    }
    // Keeps the overshoot, also when a frame outlasts the clip: position 2.1 in a clip of 2 s
    // becomes 0.1.
    v.position = std::fmod(v.position, length);
    if (device_ && !v.deviceLoop) {
        // Loop switched on while the sound was playing once: the device plays it on.
        if (v.handle) device_->Stop(v.handle);
        v.deviceLoop = true;
        v.handle = device_->Start(v.clip, v.pitch, true, v.gain);
    }
}

void AudioSystem::EndFrame() {
    const double dt = Time::unscaledDeltaTime();
    for (auto& v : voices_)
        if (!v->ended) Advance(*v, dt);
    // Has to follow the loop, because sweeping moves the entries that the loop walks over.
    SweepEnded();
}

// Counts only what is still in the record, so entries dropped at the limit or by ClearPlayed are
// missing.
int AudioSystem::PlayCount(const std::string& clipName) const {
    return static_cast<int>(std::count_if(played_.begin(), played_.end(),
                                          [&](const AudioPlayRecord& r) { return r.clip == clipName; }));
}

std::vector<AudioVoiceInfo> AudioSystem::playing() const {
    std::vector<AudioVoiceInfo> out;
    for (auto& v : voices_) {
        const AudioSource* src = v->source.get();
        if (v->ended || !src) continue;
        // The gain is worked out again rather than taken from the voice, so a level changed since
        // the last EndFrame already shows.
        out.push_back({v->clip->name(), GroupOf(*src), src->gameObject().name,
                       EffectiveGain(*src, v->volumeScale), v->position, !v->oneShot && src->loop, v->paused,
                       v->oneShot});
    }
    return out;
}

// --- AudioSource ---

namespace {
// Null when there is no current engine. Only the two play calls ask for creation; for the rest, no
// system simply means nothing is sounding.
AudioSystem* Audio(bool create) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    return create ? &e->GetSystem<AudioSystem>() : e->FindSystem<AudioSystem>();
}
}  // namespace

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on " + gameObject().name + ": cannot play a disabled audio source");
        return;
    }
    if (!clip) {
        Debug::LogWarning("AudioSource on " + gameObject().name + ": no clip to play");
        return;
    }
    if (AudioSystem* a = Audio(true)) a->Start(*this, clip, 1.f, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& other, float volumeScale) {
    if (!other) {
        Debug::LogWarning("AudioSource on " + gameObject().name + ": PlayOneShot was given no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on " + gameObject().name + ": cannot play a disabled audio source");
        return;
    }
    if (AudioSystem* a = Audio(true)) a->Start(*this, other, volumeScale, true);
}

void AudioSource::Stop() {
    if (AudioSystem* a = Audio(false)) a->StopSource(*this, true);
}

void AudioSource::Pause() {
    if (AudioSystem* a = Audio(false)) a->PauseSource(*this, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* a = Audio(false)) a->PauseSource(*this, false);
}

bool AudioSource::isPlaying() const {
    AudioSystem* a = Audio(false);
    return a && a->IsSourcePlaying(*this);
}

float AudioSource::time() const {
    AudioSystem* a = Audio(false);
    return a ? a->SourceTime(*this) : 0.f;
}

void AudioSource::OnEnable() {
    // Checking the clip here keeps an enabled source without one from logging Play's warning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Ends one-shots too, so disabling a source leaves none of its sounds running.
    Stop();
}
