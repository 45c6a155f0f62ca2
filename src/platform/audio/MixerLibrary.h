// SDL_mixer opened at run time, with its decoders and synthesisers and all they pull in: a
// start that plays nothing (every headless one) does not map and relocate them. Opened by
// the first sound output, on the main thread.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <string>

struct MixerLibrary {
    decltype(&::Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_GetChunk) GetChunk = nullptr;

    // The library, opened by the first call; null when it cannot be, with `error` saying why.
    static const MixerLibrary* Get(std::string& error);
    // Whether it has been opened in this run.
    static bool Opened();
};
