// SDL_ttf opened at run time, with FreeType, HarfBuzz and what they pull in: a run that draws
// no text (every headless one) does not map and relocate them. Opened by the first text drawn,
// on the main thread.
#pragma once

#include <SDL_ttf.h>

#include <string>

struct TtfLibrary {
    decltype(&::TTF_WasInit) WasInit = nullptr;
    decltype(&::TTF_Init) Init = nullptr;
    decltype(&::TTF_Quit) Quit = nullptr;
    decltype(&::TTF_OpenFont) OpenFont = nullptr;
    decltype(&::TTF_CloseFont) CloseFont = nullptr;
    decltype(&::TTF_SetFontOutline) SetFontOutline = nullptr;
    decltype(&::TTF_SetFontStyle) SetFontStyle = nullptr;
    decltype(&::TTF_SetFontWrappedAlign) SetFontWrappedAlign = nullptr;
    decltype(&::TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;

    // The library, opened by the first call; null when it cannot be, with `error` saying why.
    static const TtfLibrary* Get(std::string& error);
    // Whether it has been opened in this run.
    static bool Opened();
};
