/*
 * Turns the frame's list of interface items into world-space triangles, grouped into batches by
 * texture and kind of canvas. Build walks the list in order: texts go through AddText, other
 * graphics supply their own mesh, and both end in AddGraphicTriangles. TextRasterizer renders
 * words with SDL_ttf and caches the textures; Build's frame counter stamps the ones in use, and a
 * sweep at the end of Build drops those long unseen. Without a usable font, a text becomes a faint
 * box.
 */
#include "platform/render/UIRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TtfLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace {

// A text not shown for this many frames gives its texture back (counters change every frame).
constexpr std::uint64_t kTextKeepFrames = 90;
// Glyph sizes are kept within what SDL_ttf rasterises well.
constexpr int kSmallestPixelSize = 4;
constexpr int kLargestPixelSize = 400;

// Pixels in memory, or a picture the renderer draws itself (a camera's render surface).
bool HasTexturePixels(const TextureHandle& t) {
    // An id of 0 or with all bits set counts as no picture. Asking for the pixels also paints a
    // deferred texture, so this test is where such a picture may get painted.
    return t &&
           (Texture2D::PixelsOf(t) != nullptr || (t->rendererId != 0 && t->rendererId != ~std::uint64_t{0}));
}

}  // namespace

const UIFontFiles& FindUIFonts() {
    // The search runs on the first call only; a font installed later is not noticed during the
    // run.
    static const UIFontFiles files = [] {
        // The DejaVu family the install script puts in place (fonts-dejavu-core), where the
        // common Linux distributions keep it.
        const char* folders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                 "/usr/share/fonts/TTF", "/usr/local/share/fonts"};
        UIFontFiles found;
        std::error_code ec;
        for (const char* folder : folders) {
            const std::filesystem::path dir(folder);
            // The first folder that has the file wins, separately for regular and bold. With the
            // error code passed in, a folder that cannot be read counts as not having the file
            // instead of throwing.
            if (found.regular.empty() && std::filesystem::is_regular_file(dir / "DejaVuSans.ttf", ec))
                found.regular = (dir / "DejaVuSans.ttf").string();
            if (found.bold.empty() && std::filesystem::is_regular_file(dir / "DejaVuSans-Bold.ttf", ec))
                found.bold = (dir / "DejaVuSans-Bold.ttf").string();
        }
        if (found.regular.empty()) {
            std::string where;
            for (const char* f : folders) where += std::string(where.empty() ? "" : ", ") + f;
            Debug::LogError("UI: the font DejaVuSans.ttf is in none of " + where +
                            " (install fonts-dejavu-core); texts are drawn as boxes");
        } else if (found.bold.empty()) {
            // Callers can then use the bold path whenever the regular one is set.
            found.bold = found.regular;
        }
        return found;
    }();
    return files;
}

const UIFontFiles& FindUIFonts(const std::string& family) {
    struct Family {
        const char* name;
        const char* regular;
        const char* bold;
        std::vector<const char*> folders;
        const char* package;
    };
    static const Family kFamilies[] = {
        {"CJK",
         "DroidSansFallbackFull.ttf",
         "DroidSansFallbackFull.ttf",
         {"/usr/share/fonts/truetype/droid", "/usr/share/fonts-droid-fallback/truetype",
          "/usr/share/fonts/TTF"},
         "fonts-droid-fallback"},
        {"Korean",
         "LexiGulim.ttf",
         "LexiGulim.ttf",
         {"/usr/share/fonts/truetype/lexi", "/usr/share/fonts/TTF"},
         "fonts-lexi-gulim"},
        {"Thai",
         "Loma.ttf",
         "Loma-Bold.ttf",
         {"/usr/share/fonts/truetype/tlwg", "/usr/share/fonts/TTF"},
         "fonts-tlwg-loma-ttf"},
    };
    // Results are kept per family. References into a std::map stay valid as others are added,
    // which the returned reference depends on.
    static std::map<std::string, UIFontFiles> found;
    auto it = found.find(family);
    if (it != found.end()) return it->second;
    // The starting point is the default font, so a family that is not in the table gets it without
    // an error.
    UIFontFiles files = FindUIFonts();
    for (const Family& f : kFamilies) {
        if (family != f.name) continue;
        std::error_code ec;
        UIFontFiles own;
        for (const char* folder : f.folders) {
            const std::filesystem::path dir(folder);
            if (own.regular.empty() && std::filesystem::is_regular_file(dir / f.regular, ec))
                own.regular = (dir / f.regular).string();
            if (own.bold.empty() && std::filesystem::is_regular_file(dir / f.bold, ec))
                own.bold = (dir / f.bold).string();
        }
        if (own.regular.empty()) {
            Debug::LogError(std::string("UI: the font ") + f.regular + " of the family \"" + f.name +
                            "\" is missing (install " + f.package + "); its texts use the default font");
        } else {
            if (own.bold.empty()) own.bold = own.regular;
            // Both paths are replaced together, so regular and bold of a text do not mix the
            // family's font with the default one.
            files = own;
        }
    }
    // A missing family is stored as well, so its error is logged once and not on each lookup.
    return found.emplace(family, files).first->second;
}

// Texts as textures: one per distinct text, size, style and wrap width, kept while shown.
class TextRasterizer {
public:
    // Fonts must be closed before Quit shuts the library down. If the library never opened, fonts_
    // is empty and initialised_ false, so the null ttf_ is not touched.
    ~TextRasterizer() {
        cache_.clear();
        for (auto& [key, font] : fonts_)
            if (font) ttf_->CloseFont(font);
        fonts_.clear();
        if (initialised_) ttf_->Quit();
    }

    // Opens and starts the library on the first call and answers from the stored result
    // afterwards.
    bool Ready() {
        if (tried_) return initialised_;
        // Set before anything can fail, so a failure is logged once and not tried again in each
        // frame.
        tried_ = true;
        // Checked first: with no font file there is no point in opening the library.
        if (FindUIFonts().regular.empty()) return false;
        std::string why;
        ttf_ = TtfLibrary::Get(why);
        if (!ttf_) {
            Debug::LogError(why + "; texts are drawn as boxes");
            return false;
        }
        if (!ttf_->WasInit() && ttf_->Init() != 0) {
            Debug::LogError(std::string("UI: SDL_ttf does not start: ") + SDL_GetError() +
                            "; texts are drawn as boxes");
            return false;
        }
        initialised_ = true;
        return true;
    }

    // The text's texture and its size in pixels; null when nothing is drawn.
    TextureHandle Get(const std::string& text, const std::string& family, bool bold, bool italic,
                      int pixelSize, int outline, int wrapWidth, TextAnchor alignment, std::uint64_t frame,
                      Vector2& size) {
        // Whenever null is returned, size is left as the caller set it.
        if (!Ready() || text.empty()) return nullptr;
        // Clamped before the key is built, so requests for 500 and 400 share one entry.
        pixelSize = std::clamp(pixelSize, kSmallestPixelSize, kLargestPixelSize);
        key_.clear();
        key_ += text;
        // The separator keeps the end of the text apart from the start of the family name.
        key_ += '\x1f';
        key_ += family;
        key_ += '\x1f';
        // Bold at 24 pixels, no outline, wrapped at 200 with alignment 4 ends the key in
        // "24b0w200a4". Anything new that changes the rendering has to go in here, or texts would
        // get each other's textures.
        key_ += std::to_string(pixelSize) + (bold ? "b" : "r") + (italic ? "i" : "") +
                std::to_string(outline) + "w" + std::to_string(wrapWidth) + "a" +
                std::to_string(static_cast<int>(alignment));
        auto it = cache_.find(key_);
        if (it == cache_.end()) {
            Entry e;
            // May be null. The entry is stored all the same, so a text that fails is not rendered
            // and warned about again while it stays on show.
            e.texture = Rasterize(text, family, bold, italic, pixelSize, outline, wrapWidth, alignment);
            it = cache_.emplace(key_, std::move(e)).first;
        }
        it->second.lastFrame = frame;
        if (!it->second.texture) return nullptr;
        size = {static_cast<float>(it->second.texture->width),
                static_cast<float>(it->second.texture->height)};
        return it->second.texture;
    }

    void Sweep(std::uint64_t frame) {
        // An entry last used in frame 10 survives frame 100 and goes in frame 101.
        std::erase_if(cache_,
                      [frame](const auto& kv) { return kv.second.lastFrame + kTextKeepFrames < frame; });
    }
    int Count() const { return static_cast<int>(cache_.size()); }

private:
    struct Entry {
        TextureHandle texture;
        std::uint64_t lastFrame = 0;
    };

    // A font that does not open is stored as null, so the error appears once per file and size.
    // Opened fonts stay open until the destructor.
    TTF_Font* Font(const std::string& family, bool bold, int pixelSize) {
        const UIFontFiles& files = family == "Default" ? FindUIFonts() : FindUIFonts(family);
        const std::string& file = bold ? files.bold : files.regular;
        const std::pair<std::string, int> key{file, pixelSize};
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* font = ttf_->OpenFont(file.c_str(), pixelSize);
        if (!font) Debug::LogError("UI: the font " + file + " does not open: " + SDL_GetError());
        fonts_.emplace(key, font);
        return font;
    }

    TextureHandle Rasterize(const std::string& text, const std::string& family, bool bold, bool italic,
                            int pixelSize, int outline, int wrapWidth, TextAnchor alignment) {
        TTF_Font* font = Font(family, bold, pixelSize);
        if (!font) return nullptr;
        // Texts of the same file and size share this font object, so its outline and style are set
        // for each rendering and put back afterwards.
        ttf_->SetFontOutline(font, outline);
        // The family has separate bold files; italics are slanted by SDL_ttf.
        ttf_->SetFontStyle(font, italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL);
        // The alignment counts in rows of three: 5 is column 2, right, in row 1, the middle.
        const int column = static_cast<int>(alignment) % 3;
        ttf_->SetFontWrappedAlign(font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                        : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                      : TTF_WRAPPED_ALIGN_RIGHT);
        const SDL_Color white{255, 255, 255, 255};
        // Rendered in white so that the vertex colour alone decides the tint; one texture then
        // serves the text in any colour. A negative width would turn into a huge unsigned one,
        // hence the lower limit of 0.
        SDL_Surface* surface = ttf_->RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                                static_cast<Uint32>(std::max(wrapWidth, 0)));
        ttf_->SetFontOutline(font, 0);
        ttf_->SetFontStyle(font, TTF_STYLE_NORMAL);
        if (!surface) {
            Debug::LogWarning(std::string("UI: text \"") + text + "\" is not drawn: " + SDL_GetError());
            return nullptr;
        }
        // This format stores bytes as red, green, blue, alpha on any machine, the order
        // TexturePixels uses.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
        TextureHandle t = Texture2D::Create("Text", rgba->w, rgba->h);
        TexturePixels* px = Texture2D::PixelsOf(t);
        SDL_LockSurface(rgba);
        // Create limits the sides to 4096, so a larger rendering is cut to what fits; copying its
        // full size would write past the pixels.
        const int rows = std::min(rgba->h, px->height), rowBytes = std::min(rgba->w, px->width) * 4;
        // Copied row by row, as SDL may pad its rows beyond four bytes a pixel. In a picture 20
        // high, source row 0 lands in row 19.
        for (int y = 0; y < rows; ++y) {
            // SDL's rows run top-down; textures here run bottom-up.
            const auto* src =
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            std::memcpy(&px->rgba[static_cast<size_t>(px->height - 1 - y) * px->width * 4], src,
                        static_cast<size_t>(rowBytes));
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        ++px->version;
        return t;
    }

    // Null until Ready succeeds in opening the library. Font and Rasterize use it unchecked, so
    // they may run only after Ready has returned true.
    const TtfLibrary* ttf_ = nullptr;
    bool tried_ = false;
    bool initialised_ = false;
    // By file and pixel size.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> cache_;
    // Kept as a member so that building a key can reuse its memory from one text to the next.
    std::string key_;
};

UIRenderer::UIRenderer() : text_(std::make_unique<TextRasterizer>()) {}
// Defined here, where TextRasterizer is a complete type, as the unique_ptr needs to delete it.
UIRenderer::~UIRenderer() = default;

bool UIRenderer::TextLibraryOpened() {
    return TtfLibrary::Opened();
}

// Not a mere query: the first call may open the library and start it.
bool UIRenderer::hasFonts() {
    return text_->Ready();
}
int UIRenderer::cachedTextCount() const {
    return text_->Count();
}

void UIRenderer::Build(UISystem& ui) {
    ++frame_;
    // Vertices and batches describe one frame only and are rebuilt from nothing each time.
    vertices_.clear();
    batches_.clear();
    for (const UIDrawItem& item : ui.BuildDrawList()) {
        Graphic* g = item.graphic;
        // Fully clear items are dropped before any work. A hidden text is therefore not stamped as
        // used, and its texture is given back in time.
        if (!g || item.color.a <= 0.f) continue;
        const bool world = item.canvas && item.canvas->renderMode == RenderMode::WorldSpace;
        if (auto* text = dynamic_cast<Text*>(g)) {
            AddText(*text, item.color, world);
            continue;
        }
        // Stays null for a graphic that is neither kind of image, which is then drawn in its plain
        // colour.
        TextureHandle texture;
        if (auto* image = dynamic_cast<Image*>(g)) {
            if (image->sprite) texture = image->sprite->texture;
        } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
            texture = raw->texture;
        }
        // A picture with no pixels yet (a video not started) shows as its colour.
        if (!HasTexturePixels(texture)) texture = nullptr;
        scratch_.clear();
        g->PopulateMesh(scratch_);
        AddGraphicTriangles(g->transform().localToWorldMatrix(), scratch_, item.color, texture, world);
    }
    // Runs after the whole list, when the texts shown in this frame already carry its number.
    text_->Sweep(frame_);
}

void UIRenderer::AddGraphicTriangles(const Matrix4x4& toWorld, const std::vector<UIVertex>& local,
                                     const Color& color, const TextureHandle& texture, bool worldSpace) {
    if (local.size() < 3) return;
    // Only whole triangles are taken: 7 vertices give 6.
    const int count = static_cast<int>(local.size() / 3 * 3);
    // Only the last batch may grow. Joining an earlier one with the same texture would change what
    // covers what, so textures A, B, A make three batches.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().worldSpace != worldSpace)
        batches_.push_back({texture, worldSpace, static_cast<int>(vertices_.size()), 0});
    for (int i = 0; i < count; ++i) {
        const UIVertex& v = local[static_cast<size_t>(i)];
        // The mesh is flat, at z = 0; the 1 in w makes the matrix's translation apply.
        const Vector4 p = toWorld * Vector4(v.position.x, v.position.y, 0.f, 1.f);
        vertices_.push_back({Vector3(p), v.uv, color});
    }
    batches_.back().count += count;
}

void UIRenderer::AddQuad(const Matrix4x4& toWorld, const Rect& r, const Color& color,
                         const TextureHandle& texture, bool worldSpace) {
    // Overwrites the shared scratch buffer, so a caller must be done with its contents.
    scratch_.clear();
    const UIVertex bl{{r.xMin(), r.yMin()}, {0.f, 0.f}}, tl{{r.xMin(), r.yMax()}, {0.f, 1.f}};
    const UIVertex tr{{r.xMax(), r.yMax()}, {1.f, 1.f}}, br{{r.xMax(), r.yMin()}, {1.f, 0.f}};
    // Two triangles along the diagonal from bottom left to top right, both wound the same way.
    // Texture v is 0 at the bottom, matching pixel rows stored from the bottom up.
    for (const UIVertex* v : {&bl, &tl, &tr, &bl, &tr, &br}) scratch_.push_back(*v);
    AddGraphicTriangles(toWorld, scratch_, color, texture, worldSpace);
}

void UIRenderer::AddText(Text& text, const Color& color, bool worldSpace) {
    if (text.text.empty()) return;
    RectTransform& rt = text.rectTransform();
    const Rect r = rt.rect();
    const Matrix4x4 toWorld = text.transform().localToWorldMatrix();
    // Glyphs are rasterised at the size they cover on the screen, so they stay sharp.
    const float scale = worldSpace ? 1.f : std::max(std::fabs(text.transform().lossyScale().x), 1e-3f);
    const bool bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
    const bool italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
    // A font size of 20 at a scale of 1.5 is rasterised at 30 pixels.
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale));
    // Rounded down, so the wrap width does not exceed the rectangle.
    const int wrap = static_cast<int>(std::floor(r.width * scale));
    // An outline thinner than a pixel still gets one: 0.3 becomes 1.
    const int outline =
        text.outlineWidth > 0.f ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * scale))) : 0;

    Vector2 size(0.f);
    TextureHandle glyphs =
        text_->Get(text.text, text.font, bold, italic, pixelSize, 0, wrap, text.alignment, frame_, size);
    if (!glyphs) {
        // No font: a faint box where the words would be, so the layout still reads.
        Color box = color;
        box.a *= 0.35f;
        // Font size 20 in a rectangle 50 high gives a box 24 high, 13 above the bottom edge.
        const float h = std::min(r.height, static_cast<float>(text.fontSize) * 1.2f);
        AddQuad(toWorld, Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h), box, nullptr, worldSpace);
        return;
    }
    // Where the block of lines sits in the rectangle, from the alignment's row and column.
    auto place = [&](Vector2 pixels) {
        // Back from pixels to the text's own units: 90 pixels at a scale of 1.5 are 60 units.
        const Vector2 local = pixels / scale;
        const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
        const float x = column == 0   ? r.x
                        : column == 1 ? r.x + (r.width - local.x) * 0.5f
                                      : r.xMax() - local.x;
        // y points up, so the top row hangs from yMax.
        const float y = row == 0 ? r.yMax() - local.y : row == 1 ? r.y + (r.height - local.y) * 0.5f : r.y;
        return Rect(x, y, local.x, local.y);
    };
    // The rim is added before the fill, so that the letters lie on top of it.
    if (outline > 0) {
        Vector2 outlineSize(0.f);
        // Measured with its outline, a line is 2 * outline wider: wrapped that much wider, the
        // rim breaks its lines where the fill does.
        TextureHandle rim =
            text_->Get(text.text, text.font, bold, italic, pixelSize, outline,
                       wrap > 0 ? wrap + 2 * outline : 0, text.alignment, frame_, outlineSize);
        if (rim) {
            Color c = text.outlineColor;
            // The outline fades together with the text.
            c.a *= color.a;
            // The outlined rendering is `outline` pixels larger on every side.
            Rect placed = place(size);
            // Starting from the fill's place and stepping back by the outline keeps rim and
            // letters aligned for any alignment: 3 pixels at a scale of 1.5 are 2 units.
            placed.x -= static_cast<float>(outline) / scale;
            placed.y -= static_cast<float>(outline) / scale;
            placed.width = outlineSize.x / scale;
            placed.height = outlineSize.y / scale;
            AddQuad(toWorld, placed, c, rim, worldSpace);
        }
    }
    AddQuad(toWorld, place(size), color, glyphs, worldSpace);
}
