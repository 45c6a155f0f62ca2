/*
 * Paints small pictures texel by texel on the CPU. For skins, MarkAt picks the pattern function
 * for a point of the tile and Generate darkens the base colour by the strength it returns; for
 * interface pictures, coverage of a shape becomes the alpha of white texels. Shape and RoundedRect
 * hand Texture2D::Shared a key and a painting function to run later, while Generate paints at once
 * and Skin keeps its results in a map of its own. Randomness comes from hashing a cell with the
 * seed, so equal inputs give equal pixels.
 */
#include "platform/render/TextureGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/render/Color32.h"
#include "platform/render/Texture2D.h"

namespace TextureGenerator {
namespace {

// Marks are this much darker than the base at full strength.
constexpr float kMarkDarkening = 0.45f;
constexpr int kSpotCells = 4;    // spots: one per cell of a 4 x 4 grid
constexpr int kCrackCells = 5;   // cracks: edges of a 5 x 5 Voronoi grid
constexpr float kStripes = 4.f;  // stripes across one tile

// Integer hash (lowbias32) of a cell and the seed: the same everywhere, no global state.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Each input has its own odd multiplier, so cells (1, 2) and (2, 1) do not simply cancel to
    // the same value. Unsigned overflow wraps by definition.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}
// Maps the low 24 bits to 0 up to but not including 1. A float holds 24 bits exactly, so the
// largest value does not round up to 1.
float Unit(std::uint32_t h) {
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
}

// C++ keeps the sign of the dividend in %, hence the second step: with n = 4, -1 gives 3 and 4
// gives 0. n must be above zero.
int Wrap(int i, int n) {
    return ((i % n) + n) % n;
}

// A point inside grid cell (cx, cy) of an n x n tiling grid, in cell units.
Vector2 CellPoint(int cx, int cy, int n, std::uint32_t seed, float jitter) {
    // The hash sees the wrapped cell but the returned position keeps the unwrapped one. Cell -1 of
    // 4 thus has the offset of cell 3 and lies just outside the left edge, which is what makes
    // opposite edges meet.
    const std::uint32_t h =
        Hash(static_cast<std::uint32_t>(Wrap(cx, n)), static_cast<std::uint32_t>(Wrap(cy, n)), seed);
    // A jitter of 0.5 keeps the point within 0.25..0.75 of its cell, 0.9 within 0.05..0.95.
    const float jx = 0.5f + (Unit(h) - 0.5f) * jitter;
    const float jy = 0.5f + (Unit(h * 0x9e3779b9u + 1u) - 0.5f) * jitter;
    return {static_cast<float>(cx) + jx, static_cast<float>(cy) + jy};
}

float Spots(float u, float v, std::uint32_t seed) {
    const Vector2 p(u * kSpotCells, v * kSpotCells);
    const int cx = static_cast<int>(std::floor(p.x)), cy = static_cast<int>(std::floor(p.y));
    float mark = 0.f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const Vector2 c = CellPoint(cx + dx, cy + dy, kSpotCells, seed, 0.5f);
            // The shifted seed makes the size, 0.2 to 0.35 of a cell, independent of the position.
            const float radius =
                0.2f + 0.15f * Unit(Hash(static_cast<std::uint32_t>(Wrap(cx + dx, kSpotCells)),
                                         static_cast<std::uint32_t>(Wrap(cy + dy, kSpotCells)), seed + 7u));
            // For a radius of 0.3, a distance of 0.25 gives 1, 0.3 gives 0.5 and 0.35 gives 0.
            const float d = glm::length(p - c);
            // A soft rim one tenth of a cell wide keeps the spots round when sampled small.
            mark = std::max(mark, Mathf::Clamp01((radius - d) / 0.1f + 0.5f));
        }
    return mark;
}

float Stripes(float u, float v) {
    // Diagonal bands, a whole number of them across the tile so the edges meet.
    const float t = (u + v) * kStripes;
    // The first half of each band is marked: at v = 0, u = 0.1 gives 0.4 and a mark, u = 0.2 gives
    // 0.8 and none.
    const float f = t - std::floor(t);
    return f < 0.5f ? 1.f : 0.f;
}

// Finds the distances to the nearest and second nearest cell points; where they are almost equal,
// the point lies on a border between two cells.
float Cracks(float u, float v, std::uint32_t seed) {
    const Vector2 p(u * kCrackCells, v * kCrackCells);
    const int cx = static_cast<int>(std::floor(p.x)), cy = static_cast<int>(std::floor(p.y));
    float nearest = 1e9f, second = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const float d = glm::length(p - CellPoint(cx + dx, cy + dy, kCrackCells, seed, 0.9f));
            // The old nearest has to move down to second before it is overwritten, or the
            // runner-up would be lost.
            if (d < nearest) {
                second = nearest;
                nearest = d;
            } else if (d < second) {
                second = d;
            }
        }
    // On the line halfway between the two nearest cell points: a crack.
    const float edge = second - nearest;
    // Full strength at a difference of 0, half at 0.04, nothing from 0.08 on, in cell units.
    return Mathf::Clamp01(1.f - edge / 0.08f);
}

// Inside a triangle given counter-clockwise.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Cross product: positive when q lies left of the line from o to d, zero on it. Points on an
    // edge therefore count as inside.
    auto side = [](Vector2 o, Vector2 d, Vector2 q) {
        return (d.x - o.x) * (q.y - o.y) - (d.y - o.y) * (q.x - o.x);
    };
    return side(a, b, p) >= 0.f && side(b, c, p) >= 0.f && side(c, a, p) >= 0.f;
}

constexpr int kShapeSamples = 4;  // per texel and axis: 16 samples smooth the edges

}  // namespace

bool InsideShape(SpriteShape shape, float u, float v) {
    // Centred coordinates, -1..1 across the square.
    const float x = u * 2.f - 1.f, y = v * 2.f - 1.f;
    switch (shape) {
        case SpriteShape::Circle:
            return x * x + y * y <= 0.9f * 0.9f;
        case SpriteShape::Arrow:
            // A head in the upper half and a stem below it.
            return InTriangle({x, y}, {-0.75f, 0.f}, {0.75f, 0.f}, {0.f, 0.9f}) ||
                   (std::fabs(x) <= 0.28f && y <= 0.f && y >= -0.9f);
        case SpriteShape::Heart: {
            // (x^2 + y^2 - 1)^3 <= x^2 y^3, scaled into the square and raised a little.
            const float hx = x * 1.35f, hy = y * 1.35f + 0.15f;
            // At the centre of the square hx is 0 and hy 0.15, so a is about -0.98 and its cube is
            // negative: inside.
            const float a = hx * hx + hy * hy - 1.f;
            return a * a * a - hx * hx * hy * hy * hy <= 0.f;
        }
        case SpriteShape::RoundedBox: {
            constexpr float half = 0.92f, radius = 0.3f;
            // Distance beyond an inner square of half-width 0.62. The point (0.9, 0) is 0.28 past
            // it and inside; (0.9, 0.9) is about 0.4 past its corner and outside.
            const float qx = std::max(std::fabs(x) - (half - radius), 0.f);
            const float qy = std::max(std::fabs(y) - (half - radius), 0.f);
            return qx * qx + qy * qy <= radius * radius;
        }
    }
    return false;
}

TextureHandle PaintShape(SpriteShape shape, int size);

TextureHandle Shape(SpriteShape shape, int size) {
    // Clamped before the key is built, so sizes 5 and 8 share one picture.
    size = std::clamp(size, 8, 1024);
    // Painted when first drawn: a headless run draws none of its pictures.
    return Texture2D::Shared("shape/" + std::to_string(static_cast<int>(shape)) + "/" + std::to_string(size),
                             size, size, [shape, size] { return PaintShape(shape, size); });
}

TextureHandle PaintShape(SpriteShape shape, int size) {
    TextureHandle t = Texture2D::Create("Shape", size, size);
    TexturePixels* px = Texture2D::PixelsOf(t);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Counts the samples that hit the shape; 8 of 16 give an alpha of 0.5.
            int inside = 0;
            for (int sy = 0; sy < kShapeSamples; ++sy)
                for (int sx = 0; sx < kShapeSamples; ++sx) {
                    // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the texel, evenly about its centre.
                    const float u =
                        (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kShapeSamples) / size;
                    const float v =
                        (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kShapeSamples) / size;
                    inside += InsideShape(shape, u, v) ? 1 : 0;
                }
            // Clear texels stay white too, so smooth sampling across an edge mixes in no other
            // colour.
            px->SetPixel(x, y,
                         Color(1.f, 1.f, 1.f, static_cast<float>(inside) / (kShapeSamples * kShapeSamples)));
        }
    ++px->version;
    return t;
}

TextureHandle RoundedRect(int w, int h, int radius, float sheen) {
    w = std::clamp(w, 4, 1024);
    h = std::clamp(h, 4, 1024);
    // A larger radius would make opposite corners overlap: 100 x 20 with a radius of 50 gets 10.
    // This needs w and h already clamped.
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    // Sheen in thousandths: two calls that differ below that share one picture.
    const int sheenSteps = static_cast<int>(std::lround(std::clamp(sheen, 0.f, 1.f) * 1000.f));
    // The key must hold every value the painting uses; one left out would hand a caller somebody
    // else's picture.
    const std::string key = "rounded/" + std::to_string(w) + "x" + std::to_string(h) + "/" +
                            std::to_string(radius) + "/" + std::to_string(sheenSteps);
    // Captured by value, because the painting may run long after this call has returned. It takes
    // the rounded sheen, so the result does not depend on which caller came first.
    return Texture2D::Shared(key, w, h, [w, h, radius, sheenSteps] {
        TextureHandle made = Texture2D::Create("RoundedRect", w, h);
        TexturePixels* px = Texture2D::PixelsOf(made);
        const float r = static_cast<float>(radius), fw = static_cast<float>(w), fh = static_cast<float>(h);
        const float shade = static_cast<float>(sheenSteps) / 1000.f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Signed distance from the rounded outline at the pixel's centre (negative inside).
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                // Measured from the centre of the corner's arc: for w = 100 and r = 10, cx = 95.5
                // gives 5.5.
                const float qx = std::fabs(cx - fw * 0.5f) - fw * 0.5f + r;
                const float qy = std::fabs(cy - fh * 0.5f) - fh * 0.5f + r;
                // With qy below zero, that 5.5 becomes 5.5 - 10 = -4.5, the distance to the right
                // edge at 100.
                const float outside =
                    std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
                // cy grows upwards: at full shade and h = 10 the bottom row gets 0.05 and the top
                // row 0.95.
                const float light = 1.f - shade * (1.f - cy / fh);
                // Opaque from half a pixel inside the outline, half clear on it, clear from half a
                // pixel outside.
                px->SetPixel(x, y, Color(light, light, light, std::clamp(0.5f - outside, 0.f, 1.f)));
            }
        ++px->version;
        return made;
    });
}

// The match is exact, including case. The names must stay the same as those PatternName returns.
bool ParsePattern(std::string_view name, TexturePattern& pattern) {
    static const std::pair<std::string_view, TexturePattern> kNames[] = {
        {"plain", TexturePattern::Plain},
        {"spots", TexturePattern::Spots},
        {"stripes", TexturePattern::Stripes},
        {"cracks", TexturePattern::Cracks},
    };
    for (const auto& [n, p] : kNames)
        if (n == name) {
            pattern = p;
            return true;
        }
    return false;
}

const char* PatternName(TexturePattern pattern) {
    switch (pattern) {
        case TexturePattern::Plain:
            return "plain";
        case TexturePattern::Spots:
            return "spots";
        case TexturePattern::Stripes:
            return "stripes";
        case TexturePattern::Cracks:
            return "cracks";
    }
    return "plain";
}

float MarkAt(TexturePattern pattern, float u, float v, std::uint32_t seed) {
    // Brings any coordinate into the tile: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    u -= std::floor(u);
    v -= std::floor(v);
    switch (pattern) {
        case TexturePattern::Plain:
            return 0.f;
        case TexturePattern::Spots:
            return Spots(u, v, seed);
        case TexturePattern::Stripes:
            return Stripes(u, v);
        case TexturePattern::Cracks:
            return Cracks(u, v, seed);
    }
    return 0.f;
}

TextureHandle Generate(TexturePattern pattern, const Color& color, int size, std::uint32_t seed) {
    size = std::clamp(size, 8, 1024);
    // Clamped before shading: a red of 2 would still be 1.1 inside a full mark, and the mark would
    // not show.
    const Color base(Mathf::Clamp01(color.r), Mathf::Clamp01(color.g), Mathf::Clamp01(color.b),
                     Mathf::Clamp01(color.a));
    TextureHandle t = Texture2D::Create(std::string("Skin ") + PatternName(pattern), size, size);
    TexturePixels* px = Texture2D::PixelsOf(t);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Texel centres, so the pattern sits the same way at every size.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            // Runs from 1 on the base to 0.55 in a full mark; alpha is left unshaded.
            const float shade = 1.f - kMarkDarkening * MarkAt(pattern, u, v, seed);
            px->SetPixel(x, y, Color(base.r * shade, base.g * shade, base.b * shade, base.a));
        }
    ++px->version;
    return t;
}

TextureHandle Skin(TexturePattern pattern, const Color& color) {
    static std::map<std::tuple<int, std::uint32_t>, TextureHandle> cache;
    const Color32 c = Color32::FromColor(color);
    // Colours that agree after conversion to bytes share a skin, painted in the colour of whoever
    // asked first. Opaque red packs to 0xff0000ff.
    const std::uint32_t packed =
        (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
    auto key = std::make_tuple(static_cast<int>(pattern), packed);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // Size and seed stay at their defaults, which is why the key holds neither.
    TextureHandle t = Generate(pattern, color);
    cache.emplace(key, t);
    return t;
}

TextureHandle Skin(std::string_view patternName, const Color& color) {
    TexturePattern pattern = TexturePattern::Plain;
    // On failure the pattern keeps the Plain set above. Nothing remembers the failure, so each
    // call with an unknown name logs again.
    if (!ParsePattern(patternName, pattern))
        Debug::LogError("TextureGenerator: \"" + std::string(patternName) +
                        "\" is not a pattern (plain, spots, stripes, cracks); drawing it plain");
    return Skin(pattern, color);
}

}  // namespace TextureGenerator
