/*
 * Draws the opponents' icons from simple shapes instead of image files. FearFace and WarningSign
 * list coloured layers from back to front, Paint wraps them in a deferred texture, and PaintNow
 * tests sample points against those layers when the pixels are needed. Finished textures are
 * looked up in SharedLooks by name, so each picture needs a name of its own.
 */
#include "enemies/DrawnIcons.h"

#include <cmath>
#include <functional>

#include "platform/render/SharedLooks.h"
#include "platform/render/Texture2D.h"

namespace DrawnIcons {
namespace {

constexpr int kSize = 96;
constexpr int kSamples = 4;  // per side of a pixel, for smooth edges

// A shape is a test on the unit square (u right, v up) and a colour; later shapes cover
// earlier ones.
struct Layer {
    std::function<bool(float, float)> inside;
    Color color;
};

// Averages 4 * 4 = 16 samples for each pixel. Each sample takes the colour of the last layer
// containing it, or stays clear when none does.
TextureHandle PaintNow(const char* name, const std::vector<Layer>& layers) {
    TextureHandle texture = Texture2D::Create(name, kSize, kSize);
    TexturePixels* pixels = Texture2D::PixelsOf(texture);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Color sum(0.f, 0.f, 0.f, 0.f);
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u =
                        (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / kSize;
                    // v grows with y, so row 0 is the bottom of the picture.
                    const float v =
                        (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / kSize;
                    Color c(0.f, 0.f, 0.f, 0.f);
                    for (const Layer& layer : layers)
                        if (layer.inside(u, v)) c = layer.color;
                    // Colours add premultiplied, so a clear sample does not darken an edge.
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            const float n = static_cast<float>(kSamples * kSamples);
            const float a = sum.a / n;
            // Dividing by the summed alpha undoes the premultiplying. If 8 of 16 samples are
            // opaque red, red is 8 / 8 = 1 and alpha 8 / 16 = 0.5. An empty pixel keeps its clear
            // sum, which avoids dividing zero by zero.
            pixels->SetPixel(x, y, a > 0.f ? Color(sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, a) : sum);
        }
    return texture;
}

// Painted when first drawn: a headless run, or a face never shown, paints nothing.
TextureHandle Paint(const char* name, std::vector<Layer> layers) {
    // The painter may run long after this call: it owns the layers but keeps `name` as a bare
    // pointer, so pass a literal.
    return Texture2D::Deferred(name, kSize, kSize,
                               [name, layers = std::move(layers)] { return PaintNow(name, layers); });
}

// The shape is captured by value because the test outlives this call. Both radii must be non-zero.
auto Ellipse(float cx, float cy, float rx, float ry) {
    return [=](float u, float v) {
        const float dx = (u - cx) / rx, dy = (v - cy) / ry;
        return dx * dx + dy * dy <= 1.f;
    };
}

auto Box(float x0, float y0, float x1, float y1) {
    return [=](float u, float v) { return u >= x0 && u <= x1 && v >= y0 && v <= y1; };
}

// An upright triangle (apex at the top) shrunk toward its centre by `inset`.
auto Triangle(float inset) {
    return [=](float u, float v) {
        // With no inset the triangle runs from 0.08 to 0.94 and is 0.92 wide at its base. An inset
        // of 0.07 raises the base to 0.15 but lowers the apex to 0.828, since a border needs more
        // room at a sharp tip.
        const float bottom = 0.08f + inset, top = 0.94f - inset * 1.6f;
        if (v < bottom || v > top) return false;
        const float half = (0.46f - inset) * (top - v) / (top - bottom);
        return std::fabs(u - 0.5f) <= half + 0.001f;
    };
}

}  // namespace

const TextureHandle& FearFace() {
    return SharedLooks::Current().Texture("FearFace", [] {
        const Color rim = Color::Hex(0x5A3A10), face = Color::Hex(0xFFD23F), white = Color::Hex(0xFFFFFF),
                    dark = Color::Hex(0x2A1A0A), sweat = Color::Hex(0x5EC8F2);
        // Order matters: the face disc of radius 0.40 covers the rim disc of 0.44 and leaves a
        // ring 0.04 wide, about 4 of the 96 pixels.
        return Paint("FearFace", {
                                     {Ellipse(0.5f, 0.47f, 0.44f, 0.44f), rim},
                                     {Ellipse(0.5f, 0.47f, 0.40f, 0.40f), face},
                                     {Ellipse(0.36f, 0.58f, 0.10f, 0.12f), white},
                                     {Ellipse(0.64f, 0.58f, 0.10f, 0.12f), white},
                                     {Ellipse(0.36f, 0.56f, 0.04f, 0.045f), dark},
                                     {Ellipse(0.64f, 0.56f, 0.04f, 0.045f), dark},
                                     {Box(0.27f, 0.74f, 0.44f, 0.77f), dark},
                                     {Box(0.56f, 0.74f, 0.73f, 0.77f), dark},
                                     {Ellipse(0.5f, 0.28f, 0.10f, 0.11f), dark},
                                     {Ellipse(0.84f, 0.76f, 0.06f, 0.08f), sweat},
                                     {[](float u, float v) {
                                          // the drop's point
                                          return v > 0.76f && v < 0.9f &&
                                                 std::fabs(u - 0.84f) < (0.9f - v) * 0.45f;
                                      },
                                      sweat},
                                 });
    });
}

const TextureHandle& WarningSign() {
    return SharedLooks::Current().Texture("WarningSign", [] {
        const Color rim = Color::Hex(0x8C1A10), fill = Color::Hex(0xFFC21A), mark = Color::Hex(0x1A1A1A);
        // The inset triangle leaves the larger one showing as a border. The bar starts at 0.36 and
        // the dot ends at 0.30, which keeps a gap between them.
        return Paint("WarningSign", {
                                        {Triangle(0.f), rim},
                                        {Triangle(0.07f), fill},
                                        {Box(0.46f, 0.36f, 0.54f, 0.70f), mark},
                                        {Ellipse(0.5f, 0.25f, 0.05f, 0.05f), mark},
                                    });
    });
}

}  // namespace DrawnIcons
