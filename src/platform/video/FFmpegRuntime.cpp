/*
 * Opens the four FFmpeg libraries at their build-time major versions, fills a table with the
 * functions the decoder calls, and hands out that one table, or an error text, through a run-once
 * holder.
 */
#include "platform/video/FFmpegRuntime.h"

#include <iterator>
#include <string>

extern "C" {
#include <libavutil/macros.h>
}

#include "platform/core/SharedLibrary.h"

namespace {

// The sonames the game was built against: the headers' major versions.
constexpr const char* kLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

SharedLibrary::Opening<FFmpegRuntime> Open() {
    SharedLibrary::Opening<FFmpegRuntime> out;
    void* libraries[std::size(kLibraries)] = {};
    // libavutil comes first because the other three depend on it; the first library that does not
    // open ends the attempt.
    for (size_t i = 0; i < std::size(kLibraries); ++i) {
        std::string why;
        // Kept open for the rest of the run: decoders may live until the end.
        libraries[i] = SharedLibrary::Open(kLibraries[i], why);
        if (!libraries[i]) {
            out.error = "video: FFmpeg's " + why;
            return out;
        }
    }
    auto find = [&](const char* name, auto& slot) {
        return SharedLibrary::Bind({libraries[0], libraries[1], libraries[2], libraries[3]}, name, slot,
                                   "video: FFmpeg", out.error);
    };
    bool all = true;
// find stands left of && so it runs for the remaining names even after one is missing; the table
// counts as good only when all were bound.
#define MG_FFMPEG_FIND(name) all = find(#name, out.api.name) && all;
    MG_FFMPEG_FUNCTIONS(MG_FFMPEG_FIND)
#undef MG_FFMPEG_FIND
    out.ok = all;
    return out;
}

using Loaded = SharedLibrary::Once<FFmpegRuntime, Open>;

}  // namespace

const FFmpegRuntime* FFmpegRuntime::Get(std::string& error) {
    return Loaded::Get(error);
}

bool FFmpegRuntime::Opened() {
    return Loaded::Opened();
}
