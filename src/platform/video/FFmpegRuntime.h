// FFmpeg opened at run time. Its four libraries, and the codec libraries they depend on, are
// more than a hundred shared objects: linked into the game they would all be mapped and
// relocated at every start, before the first frame, although most runs play no video. They
// are opened here the first time a video is, from any thread, once.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <string>

struct FFmpegRuntime {
#define MG_FFMPEG_FUNCTION(name) decltype(&::name) name = nullptr;
#define MG_FFMPEG_FUNCTIONS(X)                                                                               \
    X(av_strerror)                                                                                           \
    X(av_dict_set)                                                                                           \
    X(av_dict_free)                                                                                          \
    X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(av_packet_alloc) X(av_packet_free)                \
        X(av_packet_unref) X(avcodec_alloc_context3) X(avcodec_parameters_to_context) X(avcodec_open2)       \
            X(avcodec_free_context) X(avcodec_flush_buffers) X(avcodec_send_packet) X(avcodec_receive_frame) \
                X(avformat_open_input) X(avformat_find_stream_info) X(avformat_close_input)                  \
                    X(av_find_best_stream) X(av_read_frame) X(av_seek_frame) X(av_guess_frame_rate)          \
                        X(sws_getCachedContext) X(sws_scale) X(sws_freeContext)
    MG_FFMPEG_FUNCTIONS(MG_FFMPEG_FUNCTION)
#undef MG_FFMPEG_FUNCTION

    // The libraries, opened on the first call (later calls wait for it and return the same);
    // null when they cannot be, with `error` saying which and why.
    static const FFmpegRuntime* Get(std::string& error);
    // Whether they have been opened in this run.
    static bool Opened();
};
