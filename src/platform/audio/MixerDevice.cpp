// The real output: SDL_mixer channels playing the clips as stereo 16-bit sound. The library
// is opened with the first output, so a run that never plays a sound never loads it.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixerLibrary.h"
#include "platform/core/Log.h"

namespace {

// Both the number of mixer channels and the size of channels_, so a channel number can index that
// vector directly.
constexpr int kChannels = 32;
// At 44100 Hz this is about 23 ms of sound per buffer.
constexpr int kChunkFrames = 1024;
// Converted clips kept for reuse; past this, ones the game let go of are dropped.
constexpr size_t kCacheSoftLimit = 64;

// Interleaved stereo from mono, optionally resampled for a pitch other than 1.
std::vector<int16_t> ToStereo(const std::vector<float>& mono, float pitch) {
    std::vector<int16_t> out;
    if (mono.empty()) return out;
    // A higher pitch makes fewer frames: 44100 samples at pitch 2 become 22050, half as long. At
    // least one frame is made. The pitch must be above 0, which Start checks.
    const size_t frames =
        pitch == 1.f ? mono.size() : std::max<size_t>(1, static_cast<size_t>(static_cast<double>(mono.size()) / pitch));
    out.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        float s;
        if (pitch == 1.f) {
            s = mono[i];
        } else {
            // Linear interpolation between neighbours: at pitch 1.5, frame 3 reads position 4.5,
            // halfway between samples 4 and 5. Both indices stop at the last sample, so the end is
            // not overrun.
            const double at = static_cast<double>(i) * pitch;
            const size_t k = std::min(static_cast<size_t>(at), mono.size() - 1);
            const size_t k1 = std::min(k + 1, mono.size() - 1);
            const float f = static_cast<float>(at - static_cast<double>(k));
            s = mono[k] + (mono[k1] - mono[k]) * f;
        }
        // Clamped before the conversion because louder samples would not fit into 16 bits; 1
        // becomes 32767 and -1 becomes -32767.
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
        out[2 * i] = v;
        out[2 * i + 1] = v;
    }
    return out;
}

// Ties a chunk to the samples it points into. Copying is forbidden because two records would then
// free the same chunk.
struct Pcm {
    const MixerLibrary& mix;
    std::vector<int16_t> samples;
    Mix_Chunk* chunk = nullptr;

    Pcm(const MixerLibrary& library, std::vector<int16_t> s) : mix(library), samples(std::move(s)) {
        // QuickLoad does not copy: the samples live as long as this record.
        if (!samples.empty())
            chunk = mix.QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()),
                                      static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    }
    ~Pcm() {
        // Runs before the members are destroyed, so the samples are still there while the chunk is
        // released.
        if (chunk) mix.FreeChunk(chunk);
    }
    Pcm(const Pcm&) = delete;
    Pcm& operator=(const Pcm&) = delete;
};

class MixerDevice final : public AudioDevice {
public:
    MixerDevice(const MixerLibrary& mix, bool ownsSubsystem)
        : mix_(mix), ownsSubsystem_(ownsSubsystem), channels_(kChannels) {}

    ~MixerDevice() override {
        // The order matters: channels stop first, then the chunks and their samples go while the
        // mixer is still open, then the mixer closes, and the SDL subsystem goes last.
        mix_.HaltChannel(-1);
        for (auto& c : channels_) c.pitched.reset();
        cache_.clear();
        mix_.CloseAudio();
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int Start(const AudioClipPtr& clip, float pitch, bool loop, float gain) override {
        if (!clip || clip->samples() == 0 || pitch <= 0.f) return 0;
        std::unique_ptr<Pcm> pitched;
        Mix_Chunk* chunk;
        // Unpitched sounds share one cached conversion per clip; any other pitch gets a buffer of
        // its own, held by the channel that plays it.
        if (pitch == 1.f) {
            chunk = Cached(clip);
        } else {
            pitched = std::make_unique<Pcm>(mix_, ToStereo(clip->data(), pitch));
            chunk = pitched->chunk;
        }
        if (!chunk) return 0;
        // The first -1 asks for any free channel, the loop count of -1 repeats without end, and
        // the last -1 sets no time limit.
        const int ch = mix_.PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
        if (ch < 0 || ch >= kChannels) {
            if (ch >= 0) mix_.HaltChannel(ch);
            Debug::LogWarning(std::string("Audio: no free channel for \"") + clip->name() +
                              "\": " + SDL_GetError());
            return 0;
        }
        Channel& c = channels_[static_cast<size_t>(ch)];
        // The channel was free, so whatever it held before has finished with its samples.
        c.pitched = std::move(pitched);
        // Handles count up instead of reusing channel numbers, so an old handle does not match a
        // newer sound on the same channel.
        c.handle = nextHandle_++;
        // A mixer channel keeps its volume from one sound to the next, so each start has to set
        // it.
        mix_.Volume(ch, Volume(gain));
        return c.handle;
    }

    void Stop(int handle) override {
        const int ch = Find(handle);
        if (ch < 0) return;
        // Halt before releasing the pitched samples, which the channel may still be reading.
        mix_.HaltChannel(ch);
        channels_[static_cast<size_t>(ch)].handle = 0;
        channels_[static_cast<size_t>(ch)].pitched.reset();
    }

    void SetPaused(int handle, bool paused) override {
        const int ch = Find(handle);
        if (ch < 0) return;
        if (paused)
            mix_.Pause(ch);
        else
            mix_.Resume(ch);
    }

    void SetGain(int handle, float gain) override {
        const int ch = Find(handle);
        if (ch >= 0) mix_.Volume(ch, Volume(gain));
    }

private:
    struct Channel {
        int handle = 0;  // the voice that last started here
        std::unique_ptr<Pcm> pitched;
    };
    struct Entry {
        AudioClipPtr clip;
        std::unique_ptr<Pcm> pcm;
    };

    static int Volume(float gain) {
        // Gain 0.5 gives 64 of 128. Anything above 1 plays at full volume, so a mixer boost can
        // only make up for lower levels elsewhere.
        return static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME));
    }

    // A channel another voice took over after this one finished is not this voice's.
    int Find(int handle) const {
        // Refuses 0 explicitly, since unused and stopped channels hold that value.
        if (handle <= 0) return -1;
        for (size_t i = 0; i < channels_.size(); ++i)
            if (channels_[i].handle == handle) return static_cast<int>(i);
        return -1;
    }

    // Asks the mixer itself, because channels_ does not record which cached chunk a channel plays.
    // GetChunk alone is not enough: it can still name a chunk that has finished.
    bool Sounding(const Mix_Chunk* chunk) const {
        for (int ch = 0; ch < kChannels; ++ch)
            if (mix_.Playing(ch) && mix_.GetChunk(ch) == chunk) return true;
        return false;
    }

    Mix_Chunk* Cached(const AudioClipPtr& clip) {
        for (auto& e : cache_)
            if (e.clip == clip) return e.pcm->chunk;
        // A use count of 1 means that only the cache holds the clip. Clips still in use or
        // sounding stay, so the cache can grow past the limit.
        if (cache_.size() >= kCacheSoftLimit)
            std::erase_if(cache_, [&](const Entry& e) { return e.clip.use_count() == 1 && !Sounding(e.pcm->chunk); });
        cache_.push_back({clip, std::make_unique<Pcm>(mix_, ToStereo(clip->data(), 1.f))});
        // The pointer stays good when cache_ grows or is thinned out, because each Pcm lives in
        // its own allocation.
        return cache_.back().pcm->chunk;
    }

    const MixerLibrary& mix_;
    bool ownsSubsystem_;
    std::vector<Channel> channels_;
    std::vector<Entry> cache_;
    int nextHandle_ = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenMixerDevice() {
    std::string why;
    const MixerLibrary* mix = MixerLibrary::Get(why);
    if (!mix) {
        Debug::LogWarning(why + "; sounds are kept silent");
        return nullptr;
    }
    bool ownsSubsystem = false;
    // The audio subsystem is shut down later only if it was started here; otherwise it belongs to
    // other code.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::LogWarning(std::string("Audio: no sound output (SDL audio did not start: ") + SDL_GetError() +
                              "); sounds are kept silent");
            return nullptr;
        }
        ownsSubsystem = true;
    }
    // No format changes allowed: SDL converts to the device, so the chunks are always
    // 44100 Hz stereo 16-bit as built.
    if (mix->OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
        Debug::LogWarning(std::string("Audio: could not open the sound output: ") + SDL_GetError() +
                          "; sounds are kept silent");
        if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix->AllocateChannels(kChannels);
    Debug::Log("Audio: sound output open (" + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
               ")");
    return std::make_unique<MixerDevice>(*mix, ownsSubsystem);
}
