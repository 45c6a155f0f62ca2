#include "platform/video/FFmpegRuntime.h"

#include <dlfcn.h>

#include <atomic>
#include <iterator>
#include <string>
#include <type_traits>

extern "C" {
#include <libavutil/macros.h>
}

namespace {

// The sonames the game was built against: the headers' major versions.
constexpr const char* kLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

struct Loaded {
    FFmpegRuntime api;
    bool ok = false;
    std::string error;
};

std::atomic<bool> g_opened{false};

Loaded Open() {
    Loaded out;
    void* handles[std::size(kLibraries)] = {};
    for (size_t i = 0; i < std::size(kLibraries); ++i) {
        // Kept open for the rest of the run: decoders may live until the end.
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            out.error =
                std::string("video: FFmpeg's ") + kLibraries[i] + " does not load: " + (why ? why : "?");
            return out;
        }
    }
    auto find = [&](const char* name, auto& slot) {
        for (void* h : handles)
            if (void* f = dlsym(h, name)) {
                slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(f);
                return true;
            }
        if (out.error.empty()) out.error = std::string("video: FFmpeg has no ") + name;
        return false;
    };
    bool all = true;
#define MG_FFMPEG_FIND(name) all = find(#name, out.api.name) && all;
    MG_FFMPEG_FUNCTIONS(MG_FFMPEG_FIND)
#undef MG_FFMPEG_FIND
    out.ok = all;
    if (all) g_opened = true;
    return out;
}

}  // namespace

const FFmpegRuntime* FFmpegRuntime::Get(std::string& error) {
    static const Loaded loaded = Open();
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

bool FFmpegRuntime::Opened() {
    return g_opened;
}
