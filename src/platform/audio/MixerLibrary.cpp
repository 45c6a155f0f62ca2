/*
 * Fills MixerLibrary's table of function pointers by looking up SDL_mixer's symbols by name, and
 * hands out the one shared table through Get.
 */
#include "platform/audio/MixerLibrary.h"

#include "platform/core/SharedLibrary.h"

namespace {

// The soname SDL_mixer has kept through its 2.x releases.
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

SharedLibrary::Opening<MixerLibrary> Open() {
    return SharedLibrary::OpenTable<MixerLibrary>(kLibrary, "Audio", [](MixerLibrary& m, auto find) {
        // Each name must be paired with the member of the same function: the member's type comes
        // from the SDL header, and a lookup by name cannot check it.
        find("Mix_OpenAudioDevice", m.OpenAudioDevice);
        find("Mix_CloseAudio", m.CloseAudio);
        find("Mix_AllocateChannels", m.AllocateChannels);
        find("Mix_QuickLoad_RAW", m.QuickLoad_RAW);
        find("Mix_FreeChunk", m.FreeChunk);
        find("Mix_PlayChannelTimed", m.PlayChannelTimed);
        find("Mix_HaltChannel", m.HaltChannel);
        find("Mix_Pause", m.Pause);
        find("Mix_Resume", m.Resume);
        find("Mix_Volume", m.Volume);
        find("Mix_Playing", m.Playing);
        find("Mix_GetChunk", m.GetChunk);
    });
}

using Loaded = SharedLibrary::Once<MixerLibrary, Open>;

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
    return Loaded::Get(error);
}

bool MixerLibrary::Opened() {
    return Loaded::Opened();
}
