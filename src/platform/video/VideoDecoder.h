// One video file decoded frame by frame into RGBA pixels, looping on request. Used by one
// worker job at a time; FFmpeg stays behind this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct DecodedFrame {
    int width = 0;
    int height = 0;
    // Four bytes a pixel, rows from the bottom up, as texture pixels keep them.
    std::vector<std::uint8_t> rgba;
    // Seconds from the start of the first pass; a looping video keeps counting.
    double time = 0.0;
};

class VideoDecoder {
public:
    // The largest picture taken, either way.
    static constexpr int MaxSide = 4096;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens a local file; nothing but files is read (no network, no other protocols).
    bool Open(const std::string& path, std::string& error);
    // The next frame, scaled to outWidth x outHeight (its own size when either is 0). At the
    // end: a looping decoder starts again from the beginning, one that does not loop returns
    // false with `error` empty. A broken stream returns false with `error` set.
    bool Next(DecodedFrame& out, int outWidth, int outHeight, bool loop, std::string& error);

    // Whether FFmpeg's libraries have been opened in this run: they are when the first video
    // opens, not when the game starts.
    static bool LibrariesOpened();

    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frameRate_; }

private:
    bool Rewind(std::string& error);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_ = 0;
    int height_ = 0;
    double frameRate_ = 0.0;
};
