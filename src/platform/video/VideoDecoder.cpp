/*
 * Turns a video file into a sequence of RGBA pictures through FFmpeg's run-time table. Open builds
 * the demuxer, codec, frame and packet in that order inside a fresh Impl. Next then pulls frames
 * out of the codec, feeding it packets only when it asks for more, and scales and flips the
 * result. At the end of the file the codec is drained, and a looping caller is sent through
 * Rewind, which seeks back while keeping the reported time rising. All of this is state of one
 * Impl, so calls must not overlap.
 */
#include "platform/video/VideoDecoder.h"

#include "platform/video/FFmpegRuntime.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Packets read without a picture coming out before the stream counts as broken.
constexpr int kMaxBarrenPackets = 2000;

std::string AvError(const FFmpegRuntime& ff, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff.av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

struct VideoDecoder::Impl {
    explicit Impl(const FFmpegRuntime* runtime) : api(runtime) {}
    // Null until a video opens: nothing below is made without it.
    const FFmpegRuntime* api = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    bool draining = false;
    // Timing of the pass under way, and what the passes before it took.
    double passStart = -1.0;
    double passEnd = 0.0;
    double loopOffset = 0.0;
    std::int64_t framesThisPass = 0;
    std::vector<std::uint8_t> scratch;

    ~Impl() {
        // Without the table nothing was allocated. With it, FFmpeg's free functions accept the
        // null pointers that a half-finished Open leaves behind.
        if (!api) return;
        const FFmpegRuntime& ff = *api;
        ff.sws_freeContext(scaler);
        ff.av_packet_free(&packet);
        ff.av_frame_free(&frame);
        ff.avcodec_free_context(&codec);
        ff.avformat_close_input(&format);
    }
};

bool VideoDecoder::LibrariesOpened() {
    return FFmpegRuntime::Opened();
}

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>(nullptr)) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string& error) {
    const FFmpegRuntime* runtime = FFmpegRuntime::Get(error);
    // A fresh Impl frees whatever an earlier Open made and puts the loop timing back to its start.
    impl_ = std::make_unique<Impl>(runtime);
    if (!runtime) return false;
    const FFmpegRuntime& ff = *runtime;
    Impl& d = *impl_;
    AVDictionary* options = nullptr;
    // A file may name other resources (playlists, concatenations); none of them is followed.
    ff.av_dict_set(&options, "protocol_whitelist", "file", 0);
    // On failure FFmpeg frees the context itself and leaves d.format null, so the destructor has
    // nothing to close.
    int rc = ff.avformat_open_input(&d.format, path.c_str(), nullptr, &options);
    ff.av_dict_free(&options);
    if (rc < 0) {
        error = path + " does not open as a video: " + AvError(ff, rc);
        return false;
    }
    if ((rc = ff.avformat_find_stream_info(d.format, nullptr)) < 0) {
        error = path + " has no readable streams: " + AvError(ff, rc);
        return false;
    }
    const AVCodec* decoder = nullptr;
    d.stream = ff.av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d.stream < 0 || !decoder) {
        error = path + " holds no video stream that can be decoded";
        return false;
    }
    AVStream* s = d.format->streams[d.stream];
    d.timeBase = s->time_base;
    d.codec = ff.avcodec_alloc_context3(decoder);
    if (!d.codec || ff.avcodec_parameters_to_context(d.codec, s->codecpar) < 0) {
        error = path + ": the video decoder cannot be set up";
        return false;
    }
    // One thread: the player already decodes off the main thread, one job at a time.
    d.codec->thread_count = 1;
    if ((rc = ff.avcodec_open2(d.codec, decoder, nullptr)) < 0) {
        error = path + ": the video decoder does not start: " + AvError(ff, rc);
        return false;
    }
    if (d.codec->width <= 0 || d.codec->height <= 0 || d.codec->width > MaxSide ||
        d.codec->height > MaxSide) {
        error = path + ": a picture of " + std::to_string(d.codec->width) + " x " +
                std::to_string(d.codec->height) + " is not played (1 to " + std::to_string(MaxSide) + ")";
        return false;
    }
    d.frame = ff.av_frame_alloc();
    d.packet = ff.av_packet_alloc();
    if (!d.frame || !d.packet) {
        error = path + ": out of memory";
        return false;
    }
    width_ = d.codec->width;
    height_ = d.codec->height;
    const AVRational rate = ff.av_guess_frame_rate(d.format, s, nullptr);
    // An unknown rate comes back as 0/1, which would break the divisions by frameRate_ in Next and
    // Rewind; it and rates outside 0.5 to 1000 become 30.
    frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
    if (!(frameRate_ > 0.5 && frameRate_ < 1000.0)) frameRate_ = 30.0;
    return true;
}

bool VideoDecoder::Rewind(std::string& error) {
    Impl& d = *impl_;
    const FFmpegRuntime& ff = *d.api;
    // Stops an endless loop: a pass without a single frame would reach its end again right after
    // each seek.
    if (d.framesThisPass == 0) {
        error = "the video has no picture to loop";
        return false;
    }
    // The next pass starts where this one ended. Ninety frames at 30 a second from time 0 give
    // passEnd 3.0, so the second pass opens at 3.0. The maximum keeps the offset growing by at
    // least one frame.
    d.loopOffset += std::max(d.passEnd - d.passStart, 1.0 / frameRate_);
    d.passStart = -1.0;
    d.passEnd = 0.0;
    d.framesThisPass = 0;
    d.draining = false;
    const int rc = ff.av_seek_frame(d.format, d.stream, 0, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        error = "the video cannot go back to its start: " + AvError(ff, rc);
        return false;
    }
    // A drained codec takes no more packets until it is flushed; this also drops pictures left
    // from before the seek.
    ff.avcodec_flush_buffers(d.codec);
    return true;
}

bool VideoDecoder::Next(DecodedFrame& out, int outWidth, int outHeight, bool loop, std::string& error) {
    Impl& d = *impl_;
    if (!d.api || !d.codec) {
        error = "no video is open";
        return false;
    }
    const FFmpegRuntime& ff = *d.api;
    int barren = 0;
    while (true) {
        // Asked before any packet is read, because one packet can yield several frames and the
        // codec may still hold some.
        int rc = ff.avcodec_receive_frame(d.codec, d.frame);
        if (rc == 0) break;
        if (rc == AVERROR_EOF) {
            // A plain end leaves error as it came in, so a caller that tells an end from a failure
            // by the empty text must pass an empty one.
            if (!loop) return false;
            if (!Rewind(error)) return false;
            continue;
        }
        if (rc != AVERROR(EAGAIN)) {
            error = "the video does not decode: " + AvError(ff, rc);
            return false;
        }
        // Counts each request for more input in this call, including turns spent on packets of
        // other streams such as audio.
        if (++barren > kMaxBarrenPackets) {
            error = "the video gives no pictures";
            return false;
        }
        // After the flush the decoder reports its end on a later receive.
        if (d.draining) continue;
        rc = ff.av_read_frame(d.format, d.packet);
        if (rc == AVERROR_EOF) {
            d.draining = true;
            // The null packet starts draining: the codec gives out the pictures it held back for
            // reordering and then reports its end.
            ff.avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (rc < 0) {
            error = "the video cannot be read: " + AvError(ff, rc);
            return false;
        }
        if (d.packet->stream_index == d.stream) {
            // A damaged packet is skipped, as players do; a stream of them ends in kMaxBarrenPackets.
            ff.avcodec_send_packet(d.codec, d.packet);
        }
        ff.av_packet_unref(d.packet);
    }

    AVFrame* f = d.frame;
    const double frameSeconds = 1.0 / frameRate_;
    double t = 0.0;
    const std::int64_t stamp = f->best_effort_timestamp;
    if (stamp != AV_NOPTS_VALUE) {
        t = static_cast<double>(stamp) * av_q2d(d.timeBase);
    } else {
        // Without a stamp the time is counted: the fourth frame of a pass that began at 0, at 25 a
        // second, gets 3 * 0.04 = 0.12.
        t = (d.passStart < 0.0 ? 0.0 : d.passStart) + static_cast<double>(d.framesThisPass) * frameSeconds;
    }
    if (d.passStart < 0.0) d.passStart = t;
    d.passEnd = std::max(d.passEnd, t + frameSeconds);
    ++d.framesThisPass;

    const int w = outWidth > 0 && outHeight > 0 ? std::min(outWidth, MaxSide) : f->width;
    const int h = outWidth > 0 && outHeight > 0 ? std::min(outHeight, MaxSide) : f->height;
    d.scaler = ff.sws_getCachedContext(d.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                       w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler) {
        ff.av_frame_unref(f);
        error = "the video's pictures cannot be converted";
        return false;
    }
    // The scaler writes whole vector lanes and may run past the end of a row, so it fills a
    // padded picture of its own; the rows are then copied bottom first into the frame.
    const size_t row = static_cast<size_t>(w) * 4u;
    // Rounds the row up to a multiple of 64 bytes: 100 pixels are 400 bytes and get a stride of
    // 448.
    const int stride = static_cast<int>((row + 63u) / 64u * 64u);
    d.scratch.resize(static_cast<size_t>(stride) * static_cast<size_t>(h) + 64u);
    std::uint8_t* planes[4] = {d.scratch.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    ff.sws_scale(d.scaler, f->data, f->linesize, 0, f->height, planes, strides);
    out.width = w;
    out.height = h;
    out.rgba.resize(row * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(h - 1 - y) * row,
                    d.scratch.data() + static_cast<size_t>(y) * static_cast<size_t>(stride), row);
    // Measured from the first stamp of the pass, so a file whose stamps begin at 5 s still starts
    // at 0.
    out.time = d.loopOffset + (t - d.passStart);
    ff.av_frame_unref(f);
    return true;
}
