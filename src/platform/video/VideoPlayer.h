// A video on a component: a built-in clip or an address (a local "file://" URL, or an https
// address, fetched through the web layer and then played), decoded on the engine's workers
// into a render surface, `targetTexture` (a picture with pixels in memory, so decoding needs
// no display). Frames are shown on real time, so a paused game still plays its videos.
//
//     player->source = VideoSource::Url;
//     player->url = "file:///data/vid_12.mp4";
//     player->isLooping = true;
//     sub = player->prepareCompleted.Subscribe([](VideoPlayer& p) { p.Play(); });
//     player->Prepare();
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Texture.h"
#include "platform/video/VideoDecoder.h"

// A video among the app's resources.
struct VideoClip {
    std::string name;
    std::string path;

    // The clip called `name` among the resources ("XPromoCacheVideos/TowerStack" finds
    // XPromoCacheVideos/TowerStack.mp4); null with `error` when there is none, or when the
    // name reaches outside the resources.
    static std::shared_ptr<const VideoClip> Load(const std::string& name, std::string& error);
};

enum class VideoSource { VideoClip, Url };

class VideoPlayer : public Component {
public:
    // Frames decoded ahead of the one shown.
    static constexpr int BufferedFrames = 3;

    VideoSource source = VideoSource::VideoClip;
    std::shared_ptr<const VideoClip> clip;
    std::string url;
    bool isLooping = false;
    // Where the frames go; none keeps decoding without showing (the first frame is still decoded).
    TextureHandle targetTexture;

    // Something could not be fetched, opened or decoded; playback has stopped.
    Event<VideoPlayer&, const std::string&> errorReceived;
    // The first frame is ready; Play starts at once from here.
    Event<VideoPlayer&> prepareCompleted;
    // A video that does not loop reached its end.
    Event<VideoPlayer&> loopPointReached;

    ~VideoPlayer() override;

    void Prepare();
    // Prepares first when needed; playback starts when the preparation completes.
    void Play();
    void Pause();
    // Back to nothing: stops, drops what was decoded and fetched; the next Play prepares again.
    void Stop();

    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    // The video's own picture size; 0 until prepared.
    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frameRate_; }
    // Frames shown since Play, and the time of the last one in seconds.
    std::int64_t frame() const { return framesShown_; }
    double time() const { return shownTime_; }

    void Update() override;
    void OnDisable() override;

private:
    struct Shared;
    void Open(const std::string& path);
    struct Decoded;
    void Receive(std::uint64_t generation, Decoded decoded);
    void RequestFrames();
    void Fail(const std::string& message);
    void Show(const DecodedFrame& frame);
    void DropStreamFile();

    std::shared_ptr<Shared> shared_;
    std::uint64_t generation_ = 0;
    bool preparing_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    bool playRequested_ = false;
    bool decoding_ = false;
    bool ended_ = false;
    int width_ = 0;
    int height_ = 0;
    double frameRate_ = 0.0;
    double clock_ = 0.0;
    double shownTime_ = 0.0;
    std::int64_t framesShown_ = 0;
    std::deque<DecodedFrame> frames_;
    // Pixel buffers of shown frames, handed back to the decoder.
    std::vector<DecodedFrame> spare_;
    std::string streamFile_;
};
