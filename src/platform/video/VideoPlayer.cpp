/*
 * Plays a video into a texture's pixels by passing small decode jobs to the engine's workers.
 * Prepare finds the file, fetching it first when the source is a web address; Open decodes the
 * first frame in a job, and Receive takes each job's result and queues its frames. Update advances
 * the clock, shows the newest due frame and asks for more. One counter, generation_, ties this
 * together: Stop raises it, so a download or job begun earlier finds its number outdated and its
 * result is dropped.
 */
#include "platform/video/VideoPlayer.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/core/Resources.h"
#include "platform/render/Texture2D.h"
#include "platform/web/Web.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A name of its own in the system's temporary folder for each fetched video.
std::string StreamFileName() {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    // The process id keeps two running games apart and the counter two fetches of one game:
    // process 4242 makes mg-video-4242-1.mp4, then mg-video-4242-2.mp4.
    return (dir / ("mg-video-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".mp4"))
        .string();
}

void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
}

// A frame of another size than the surface (the surface changed while it was decoded) is
// sampled onto it, nearest pixel.
void Resample(const DecodedFrame& frame, TexturePixels& px) {
    for (int y = 0; y < px.height; ++y) {
        // Integer scaling picks the source row: with 4 rows stretched over 8, target row 5 reads 5
        // * 4 / 8 = 2. The minimum holds the index inside the frame.
        const int sy = std::min(frame.height - 1, y * frame.height / px.height);
        for (int x = 0; x < px.width; ++x) {
            const int sx = std::min(frame.width - 1, x * frame.width / px.width);
            const size_t from = (static_cast<size_t>(sy) * static_cast<size_t>(frame.width) + sx) * 4u;
            const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(px.width) + x) * 4u;
            std::copy_n(frame.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        px.rgba.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
}

}  // namespace

std::shared_ptr<const VideoClip> VideoClip::Load(const std::string& name, std::string& error) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos ||
        name.find('\\') != std::string::npos) {
        error = "no video clip is called \"" + name + "\"";
        return nullptr;
    }
    std::error_code ec;
    // The bare name goes first, so one that already carries its extension is found as given; after
    // that .mp4 wins over .webm and .mov.
    for (const char* extension : {"", ".mp4", ".webm", ".mov"}) {
        const std::string path = Resources::Path(name + extension);
        if (std::filesystem::is_regular_file(path, ec)) {
            auto clip = std::make_shared<VideoClip>();
            clip->name = name;
            clip->path = path;
            return clip;
        }
    }
    error = "no video clip \"" + name + "\" among the resources (" + Resources::Folder() + ")";
    return nullptr;
}

// The decoder a player's jobs share; one job at a time uses it.
struct VideoPlayer::Shared {
    VideoDecoder decoder;
};

// What one job brings back: an opening job also carries the size and rate; error is set on
// failure, and ended only when a job of later frames met a plain end.
struct VideoPlayer::Decoded {
    bool opening = false;
    std::string error;
    int width = 0;
    int height = 0;
    double frameRate = 0.0;
    std::vector<DecodedFrame> frames;
    bool ended = false;
};

VideoPlayer::~VideoPlayer() {
    DropStreamFile();
}

void VideoPlayer::Prepare() {
    if (preparing_ || prepared_) return;
    // Stop clears playRequested_, and a Play that led here must still start playback once the
    // first frame is ready.
    const bool play = playRequested_;
    Stop();
    playRequested_ = play;
    preparing_ = true;
    shared_ = std::make_shared<Shared>();
    if (source == VideoSource::VideoClip) {
        if (!clip) {
            Fail("no video clip is set");
            return;
        }
        Open(clip->path);
        return;
    }
    if (StartsWith(url, "file://")) {
        // "file:///data/x.mp4" names /data/x.mp4.
        Open(url.substr(7));
        return;
    }
    std::string why;
    if (!WebClient::IsFetchable(url, why)) {
        Fail("the video address \"" + url + "\" is not played: " + why);
        return;
    }
    streamFile_ = StreamFileName();
    if (streamFile_.empty()) {
        Fail("no temporary folder to fetch \"" + url + "\" into");
        return;
    }
    const std::uint64_t generation = generation_;
    WebClient::Current().Download(
        url, streamFile_, [self = Ref<VideoPlayer>(this), generation, address = url](DownloadResult r) {
            // self is empty when the component is gone; a different generation means Stop ran
            // meanwhile. The file is then this callback's to delete, since Stop may have run
            // before it existed.
            if (!self || self->generation_ != generation) {
                // Nobody waits for it any more.
                RemoveQuietly(r.path);
                return;
            }
            if (!r.ok) {
                self->Fail("the video at " + address + " cannot be fetched: " + r.error);
                return;
            }
            self->Open(r.path);
        });
}

void VideoPlayer::Open(const std::string& path) {
    // The target's size is read here and handed over by value, so the job does not touch the
    // texture; without a target 0 x 0 asks for the video's own size.
    TexturePixels* px = Texture2D::PixelsOf(targetTexture);
    const int w = px ? px->width : 0, h = px ? px->height : 0;
    const std::uint64_t generation = generation_;
    // The job holds its own reference to the decoder, so Stop can let go of shared_ while it still
    // runs.
    decoding_ = Engine::Current()->RunInBackground(
        [shared = shared_, path, w, h] {
            Decoded d;
            d.opening = true;
            if (!shared->decoder.Open(path, d.error)) return d;
            d.width = shared->decoder.width();
            d.height = shared->decoder.height();
            d.frameRate = shared->decoder.frameRate();
            DecodedFrame first;
            if (shared->decoder.Next(first, w, h, false, d.error)) {
                d.frames.push_back(std::move(first));
            } else if (d.error.empty()) {
                d.error = path + " holds no picture";
            }
            return d;
        },
        [self = Ref<VideoPlayer>(this), generation](Decoded d) {
            if (self) self->Receive(generation, std::move(d));
        });
}

void VideoPlayer::Receive(std::uint64_t generation, Decoded d) {
    // Leaves decoding_ alone: by now the flag may belong to a job of the newer generation.
    if (generation != generation_) return;
    decoding_ = false;
    if (!d.error.empty()) {
        Fail(d.error);
        return;
    }
    for (DecodedFrame& f : d.frames) frames_.push_back(std::move(f));
    ended_ = ended_ || d.ended;
    if (!d.opening) return;
    preparing_ = false;
    prepared_ = true;
    width_ = d.width;
    height_ = d.height;
    frameRate_ = d.frameRate;
    if (playRequested_) {
        playing_ = true;
        clock_ = frames_.empty() ? 0.0 : frames_.front().time;
    }
    prepareCompleted.Raise(*this);
}

void VideoPlayer::Play() {
    playRequested_ = true;
    if (!prepared_) {
        Prepare();
        return;
    }
    if (!playing_) {
        playing_ = true;
        // Starts the clock at the next waiting frame, so neither the preparation nor a pause makes
        // frames late.
        clock_ = frames_.empty() ? shownTime_ : frames_.front().time;
    }
}

void VideoPlayer::Pause() {
    playRequested_ = false;
    playing_ = false;
}

void VideoPlayer::Stop() {
    ++generation_;
    preparing_ = prepared_ = playing_ = playRequested_ = decoding_ = ended_ = false;
    frames_.clear();
    shared_.reset();
    DropStreamFile();
    framesShown_ = 0;
    shownTime_ = 0.0;
    clock_ = 0.0;
}

void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::Fail(const std::string& message) {
    // Stops before telling anyone, so a handler can call Prepare again without its new state being
    // wiped.
    Stop();
    Debug::LogWarning("VideoPlayer on " + gameObject().name + ": " + message);
    errorReceived.Raise(*this, message);
}

void VideoPlayer::DropStreamFile() {
    RemoveQuietly(streamFile_);
    streamFile_.clear();
}

void VideoPlayer::Update() {
    if (!playing_) return;
    clock_ += Time::unscaledDeltaTime();
    // Only the newest frame that is due is shown; the ones before it were late.
    size_t due = 0;
    while (due < frames_.size() && frames_[due].time <= clock_ + 1e-6) ++due;
    // With frames at 0.00, 0.04 and 0.08 and the clock at 0.05, due is 2: the frame at 0.04 is
    // shown and both buffers go to spare_.
    if (due > 0) {
        Show(frames_[due - 1]);
        for (size_t i = 0; i < due; ++i) {
            spare_.push_back(std::move(frames_.front()));
            frames_.pop_front();
        }
    }
    RequestFrames();
    if (ended_ && frames_.empty() && !decoding_) {
        playing_ = false;
        playRequested_ = false;
        loopPointReached.Raise(*this);
    }
}

void VideoPlayer::RequestFrames() {
    if (decoding_ || ended_ || !prepared_ || !shared_) return;
    // A single frame left in the queue means two are wanted; shown buffers are taken first and
    // empty ones fill the rest.
    const int wanted = BufferedFrames - static_cast<int>(frames_.size());
    if (wanted <= 0) return;
    TexturePixels* px = Texture2D::PixelsOf(targetTexture);
    const int w = px ? px->width : 0, h = px ? px->height : 0;
    std::vector<DecodedFrame> buffers;
    while (!spare_.empty() && static_cast<int>(buffers.size()) < wanted) {
        buffers.push_back(std::move(spare_.back()));
        spare_.pop_back();
    }
    buffers.resize(static_cast<size_t>(wanted));
    const std::uint64_t generation = generation_;
    decoding_ = Engine::Current()->RunInBackground(
        [shared = shared_, buffers = std::move(buffers), w, h, loop = isLooping]() mutable {
            Decoded d;
            for (DecodedFrame& f : buffers) {
                if (!shared->decoder.Next(f, w, h, loop, d.error)) {
                    // No error text means a plain end. With an error, Receive drops this batch's
                    // earlier frames too.
                    d.ended = d.error.empty();
                    break;
                }
                d.frames.push_back(std::move(f));
            }
            return d;
        },
        [self = Ref<VideoPlayer>(this), generation](Decoded d) {
            if (self) self->Receive(generation, std::move(d));
        });
}

void VideoPlayer::Show(const DecodedFrame& frame) {
    // Counted even without a target, so frame() and time() go on while nothing is drawn.
    ++framesShown_;
    shownTime_ = frame.time;
    TexturePixels* px = Texture2D::PixelsOf(targetTexture);
    if (!px || frame.width <= 0 || frame.height <= 0) return;
    if (frame.width == px->width && frame.height == px->height) {
        px->rgba = frame.rgba;
    } else {
        Resample(frame, *px);
    }
    ++px->version;
}
