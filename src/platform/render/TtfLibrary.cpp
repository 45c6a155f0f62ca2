/*
 * Fills a table of SDL_ttf function pointers from the library opened at run time, and passes on
 * that table or the reason there is none.
 */
#include "platform/render/TtfLibrary.h"

#include "platform/core/SharedLibrary.h"

namespace {

// The soname SDL_ttf has kept through its 2.x releases.
constexpr const char* kLibrary = "libSDL2_ttf-2.0.so.0";

SharedLibrary::Opening<TtfLibrary> Open() {
    return SharedLibrary::OpenTable<TtfLibrary>(kLibrary, "UI", [](TtfLibrary& t, auto find) {
        // The string and the field must name the same function: the lookup goes by the string,
        // which the compiler cannot compare with the field.
        find("TTF_WasInit", t.WasInit);
        find("TTF_Init", t.Init);
        find("TTF_Quit", t.Quit);
        find("TTF_OpenFont", t.OpenFont);
        find("TTF_CloseFont", t.CloseFont);
        find("TTF_SetFontOutline", t.SetFontOutline);
        find("TTF_SetFontStyle", t.SetFontStyle);
        find("TTF_SetFontWrappedAlign", t.SetFontWrappedAlign);
        find("TTF_RenderUTF8_Blended_Wrapped", t.RenderUTF8_Blended_Wrapped);
    });
}

using Loaded = SharedLibrary::Once<TtfLibrary, Open>;

}  // namespace

const TtfLibrary* TtfLibrary::Get(std::string& error) {
    return Loaded::Get(error);
}

bool TtfLibrary::Opened() {
    return Loaded::Opened();
}
