// Turns the interface's draw list into triangles a GL renderer uploads as they are:
// screen-pixel positions (or scene positions for world-space canvases), texture
// coordinates and the effective colour, grouped into batches of one texture each.
// Texts become textures here too, rasterised with SDL2_ttf and kept while shown.
//
// The batches keep the draw list's back-to-front order: two neighbours merge only when
// they share texture and space, so merging never changes what covers what.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Texture.h"

class UISystem;
class Text;
class TextRasterizer;

struct UIDrawVertex {
    Vector3 position{0.f};
    Vector2 uv{0.f};
    Color color = Color::White();
};

struct UIDrawBatch {
    // Null draws in flat colour.
    TextureHandle texture;
    // Screen pixels, or the scene (drawn through the main camera).
    bool worldSpace = false;
    int first = 0;  // vertices first .. first + count - 1, three a triangle
    int count = 0;
};

class UIRenderer {
public:
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    // Builds the frame's geometry from the UI system's draw list (laid out already).
    void Build(UISystem& ui);

    const std::vector<UIDrawVertex>& vertices() const { return vertices_; }
    const std::vector<UIDrawBatch>& batches() const { return batches_; }

    // Whether texts are drawn as glyphs (a font was found) or as boxes.
    bool hasFonts();
    // Whether SDL_ttf has been loaded in this run: the first text drawn loads it.
    static bool TextLibraryOpened();
    // Texts rasterised and kept at the moment.
    int cachedTextCount() const;

private:
    void AddGraphicTriangles(const Matrix4x4& toWorld, const std::vector<UIVertex>& local, const Color& color,
                             const TextureHandle& texture, bool worldSpace);
    void AddText(Text& text, const Color& color, bool worldSpace);
    void AddQuad(const Matrix4x4& toWorld, const Rect& r, const Color& color, const TextureHandle& texture,
                 bool worldSpace);

    std::vector<UIDrawVertex> vertices_;
    std::vector<UIDrawBatch> batches_;
    std::vector<UIVertex> scratch_;
    std::unique_ptr<TextRasterizer> text_;
    std::uint64_t frame_ = 0;
};

// The font files texts are drawn with: the regular and the bold face. Looked up once in
// the system's font folders; empty when missing (texts then draw as boxes, and one
// error says which files were looked for).
struct UIFontFiles {
    std::string regular;
    std::string bold;
};
const UIFontFiles& FindUIFonts();
// The files of a named family, as texts name it (Text::font): "Default" (DejaVu, Latin,
// Greek and Cyrillic), "CJK" (Droid Sans Fallback: Chinese, Japanese, Korean) and "Thai"
// (Loma). An unknown family, or one whose files are missing (said once), is the default.
const UIFontFiles& FindUIFonts(const std::string& family);
