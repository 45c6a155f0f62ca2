/*
 * Paints pictures from signed distances: a shape is a function giving a point's distance to its
 * edge, and Painter turns that into pixel coverage and lays colour over what is already there.
 * Shapes combine by arithmetic: min joins two, max keeps their overlap, and subtracting a number
 * grows one. The Paint functions stack fills from back to front, so the order of their calls is
 * the order of the layers. The public functions limit the size; the monster, coin and icons then
 * hand a key and a painting function to Cached, while RoundedBox asks TextureGenerator directly.
 */
#include "lobby/DebriefArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/Color32.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureGenerator.h"

namespace DebriefArt {
namespace {

float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
float Length(Vector2 v) {
    return VecMath::Magnitude(v);
}

// Signed distances in the picture's unit square (y up): negative inside.
float Circle(Vector2 p, Vector2 c, float r) {
    return Length(p - c) - r;
}

float Ellipse(Vector2 p, Vector2 c, Vector2 r) {
    // Close enough to the true distance for shapes this round.
    const Vector2 q = (p - c) / r;
    // Scaling by the smaller radius keeps the edge itself exact but reads short along the longer
    // axis: with radii 0.16 and 0.12, a point 0.08 beyond the long end has a length of 1.5 and
    // gives 0.06.
    return (Length(q) - 1.f) * std::min(r.x, r.y);
}

float Capsule(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa = p - a, ba = b - a;
    // h tells where the nearest point lies on the segment, 0 at a and 1 at b; the clamp rounds off
    // both ends. The floor of 1e-8 keeps a segment of zero length from dividing by zero, which
    // leaves a circle.
    const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-8f), 0.f, 1.f);
    return Length(pa - ba * h) - r;
}

float RoundBox(Vector2 p, Vector2 c, Vector2 half, float r) {
    // half is the outer half size, corners included, since r is added here and taken off at the
    // end: level with the centre at c.x + half.x, q.x is r and the result is r - r = 0.
    const Vector2 q(std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r);
    return Length(Vector2(std::max(q.x, 0.f), std::max(q.y, 0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

// The corners may come in either turning order, because s flips the side tests to match. They must
// be three different points, as each edge is divided by its own squared length.
float Triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    const Vector2 e0 = b - a, e1 = c - b, e2 = a - c;
    const Vector2 v0 = p - a, v1 = p - b, v2 = p - c;
    auto edge = [](Vector2 v, Vector2 e) { return v - e * std::clamp(Dot(v, e) / Dot(e, e), 0.f, 1.f); };
    const Vector2 pq0 = edge(v0, e0), pq1 = edge(v1, e1), pq2 = edge(v2, e2);
    const float s = (e0.x * e2.y - e0.y * e2.x) > 0.f ? 1.f : -1.f;
    const float d = std::min({Dot(pq0, pq0), Dot(pq1, pq1), Dot(pq2, pq2)});
    // Positive only when the point lies on the inner side of all three edges, which settles the
    // sign of the result.
    const float side = std::min(
        {s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x), s * (v2.x * e2.y - v2.y * e2.x)});
    return side > 0.f ? -std::sqrt(d) : std::sqrt(d);
}

// The ring of width `width` along a shape's edge, inside it.
float Rim(float d, float width) {
    // Zero at d = 0 and at d = -width, and lowest halfway between at -width / 2, so the band does
    // not reach outside the shape.
    return std::fabs(d + width * 0.5f) - width * 0.5f;
}

Color Shade(const Color& c, float k) {
    return {std::clamp(c.r * k, 0.f, 1.f), std::clamp(c.g * k, 0.f, 1.f), std::clamp(c.b * k, 0.f, 1.f), c.a};
}

Color Mix(const Color& a, const Color& b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// A picture in floats, painted shape over shape with a one-pixel soft edge.
class Painter {
public:
    explicit Painter(int size)
        : size_(size), px_(static_cast<size_t>(size) * size, Color(0.f, 0.f, 0.f, 0.f)) {}

    using Distance = std::function<float(Vector2)>;
    using Colouring = std::function<Color(Vector2)>;

    void Fill(const Distance& shape, const Colouring& colour) {
        const float n = static_cast<float>(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const Vector2 p((x + 0.5f) / n, (y + 0.5f) / n);
                // The distance times n is in pixels, so cover is 0.5 on the edge, 1 from half a
                // pixel inside and 0 from half a pixel outside. A shape whose values are far from
                // true distances gets a softer or harder edge.
                const float cover = std::clamp(0.5f - shape(p) * n, 0.f, 1.f);
                if (cover <= 0.f) continue;
                Over(px_[static_cast<size_t>(y) * size_ + x], colour(p), cover);
            }
    }
    void Fill(const Distance& shape, const Color& colour) {
        Fill(shape, [colour](Vector2) { return colour; });
    }
    // The shape with a dark edge of `width`.
    void Outlined(const Distance& shape, const Colouring& colour, const Color& edge, float width) {
        // The fill goes first and the rim over it; as the rim lies inside the edge, outlining does
        // not make the shape larger.
        Fill(shape, colour);
        Fill([&](Vector2 p) { return Rim(shape(p), width); }, edge);
    }
    void Outlined(const Distance& shape, const Color& colour, const Color& edge, float width) {
        Outlined(
            shape, [colour](Vector2) { return colour; }, edge, width);
    }

    TextureHandle Finish(const std::string& name) const {
        TextureHandle t = Texture2D::Create(name, size_, size_);
        TexturePixels* pixels = Texture2D::PixelsOf(t);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) pixels->SetPixel(x, y, px_[static_cast<size_t>(y) * size_ + x]);
        ++pixels->version;
        return t;
    }

private:
    static void Over(Color& dst, const Color& src, float cover) {
        // Colours are stored without alpha multiplied in. An opaque colour at half cover on a
        // clear pixel gives outA = 0.5 and (s * 0.5) / 0.5 = s, so soft edges keep the shape's
        // colour instead of darkening.
        const float a = src.a * cover;
        const float outA = a + dst.a * (1.f - a);
        if (outA <= 1e-6f) return;
        auto blend = [&](float s, float d) { return (s * a + d * dst.a * (1.f - a)) / outA; };
        dst = Color(blend(src.r, dst.r), blend(src.g, dst.g), blend(src.b, dst.b), outA);
    }

    int size_;
    std::vector<Color> px_;
};

constexpr float kEdge = 0.014f;
const Color kHorn = Color::Hex(0xF1E3BF);
const Color kInk = Color::Hex(0x1B1530);

// Reused per key for the run, as the generated skins are.
// Painted when first drawn, not when a panel is built: a win panel in a headless run, or
// one nobody opens, paints no portrait.
TextureHandle Cached(const std::string& key, int width, int height, std::function<TextureHandle()> make) {
    // The key must hold everything that changes the picture, or two different requests would share
    // one texture.
    return Texture2D::Shared("debrief/" + key, width, height, std::move(make));
}

Vector2 Mirror(Vector2 p) {
    return {1.f - p.x, p.y};
}

// Features that grow out of the body are painted before it, so their roots vanish behind it, and
// the face comes after. A number with no branch of its own gets just the shared parts and two
// eyes.
TextureHandle PaintMonster(int monster, TexturePattern pattern, const Color& base, int size) {
    Painter paint(size);
    const Color edge = Mix(Shade(base, 0.35f), kInk, 0.5f);
    // The skin: its pattern's marks darken the colour, lit from the upper left.
    const Painter::Colouring skin = [pattern, base](Vector2 p) {
        const float mark =
            TextureGenerator::MarkAt(pattern, std::fmod(p.x * 2.f, 1.f), std::fmod(p.y * 2.f, 1.f));
        // Brightest around (0.38, 0.7) and falling by 0.95 per unit, so the lower limit of 0.72 is
        // reached about 0.5 away.
        const float light = std::clamp(1.2f - Length(p - Vector2(0.38f, 0.7f)) * 0.95f, 0.72f, 1.18f);
        return Shade(Shade(base, 1.f - 0.42f * mark), light);
    };
    // Darker than the body, so that the parts behind it stand back. It holds skin by reference,
    // which works because every fill runs before this function returns.
    const Painter::Colouring backSkin = [&skin](Vector2 p) { return Shade(skin(p), 0.8f); };
    const Painter::Colouring horn = [](Vector2 p) {
        return Shade(kHorn, std::clamp(1.1f - (0.95f - p.y) * 0.6f, 0.8f, 1.1f));
    };
    // Joins a shape with its mirror image, so only one side is written out. The function is copied
    // into the result because the argument may be a temporary that ends with the call.
    auto both = [](const std::function<float(Vector2)>& half) {
        return [half](Vector2 p) { return std::min(half(p), half(Mirror(p))); };
    };

    // Behind the body.
    if (monster == 6)
        paint.Outlined(both([](Vector2 p) {
                           return Triangle(p, {0.32f, 0.64f}, {0.03f, 0.9f}, {0.1f, 0.4f}) - 0.01f;
                       }),
                       backSkin, edge, kEdge);
    if (monster == 1)
        paint.Outlined(
            both([](Vector2 p) {
                float d = 1e9f;
                for (int i = 0; i < 3; ++i) {
                    // For i = 0 the hip is at (0.32, 0.52), the knee at (0.12, 0.58) and the foot
                    // at (0.06, 0.4); each next leg sits 0.1 lower.
                    const float y = 0.52f - 0.1f * i;
                    const Vector2 knee(0.12f, y + 0.06f), foot(0.06f, y - 0.12f);
                    d = std::min({d, Capsule(p, {0.32f, y}, knee, 0.026f), Capsule(p, knee, foot, 0.022f)});
                }
                return d;
            }),
            backSkin, edge, kEdge);
    if (monster == 5 || monster == 6)
        paint.Outlined(both([](Vector2 p) {
                           return Triangle(p, {0.34f, 0.74f}, {0.45f, 0.8f}, {0.27f, 0.97f}) - 0.008f;
                       }),
                       horn, edge, kEdge);
    if (monster == 3)
        paint.Outlined(
            [](Vector2 p) {
                return Triangle(p, {0.52f, 0.99f}, {0.38f, 0.76f}, {0.62f, 0.76f}) - 0.01f;
            },
            backSkin, edge, kEdge);
    if (monster == 2)
        paint.Outlined(
            [](Vector2 p) {
                return RoundBox(p, {0.5f, 0.86f}, {0.035f, 0.075f}, 0.025f);
            },
            Color::Hex(0x7A9A3A), edge, kEdge);
    // Only the stalks: their tips are painted at the very end, over everything else.
    if (monster == 0)
        paint.Outlined(both([](Vector2 p) {
                           return Capsule(p, {0.43f, 0.74f}, {0.36f, 0.91f}, 0.018f);
                       }),
                       skin, edge, kEdge * 0.8f);
    // Feet, then the body.
    paint.Outlined(both([](Vector2 p) {
                       return Ellipse(p, {0.38f, 0.085f}, {0.09f, 0.055f});
                   }),
                   backSkin, edge, kEdge);
    const auto body = [](Vector2 p) { return Capsule(p, {0.5f, 0.35f}, {0.5f, 0.55f}, 0.27f); };
    paint.Outlined(body, skin, edge, kEdge * 1.3f);
    if (monster == 2)  // a pumpkin's ribs
        paint.Fill(
            [&body](Vector2 p) {
                const float ribs = std::min(std::fabs(p.x - 0.39f), std::fabs(p.x - 0.61f)) - 0.006f;
                return std::max(ribs, body(p) + 0.05f);
            },
            Color(0.f, 0.f, 0.f, 0.16f));
    paint.Fill(
        [](Vector2 p) {
            return Ellipse(p, {0.5f, 0.3f}, {0.16f, 0.12f});
        },
        Color(1.f, 1.f, 1.f, 0.16f));
    paint.Fill(both([](Vector2 p) { return Circle(p, {0.3f, 0.46f}, 0.045f); }), Color::Hex(0xFF7A9A, 0.45f));

    // Eyes: one big one for the cyclops, two for the others.
    auto eye = [&](Vector2 c, float r) {
        paint.Outlined([c, r](Vector2 p) { return Circle(p, c, r); }, Color::Hex(0xFBFBF6), edge, kEdge);
        paint.Fill([c, r](Vector2 p) { return Circle(p, c + Vector2(0.f, -r * 0.2f), r * 0.5f); }, kInk);
        paint.Fill([c, r](Vector2 p) { return Circle(p, c + Vector2(r * 0.22f, r * 0.05f), r * 0.18f); },
                   Color::White());
    };
    if (monster == 4) {
        eye({0.5f, 0.6f}, 0.125f);
    } else {
        eye({0.4f, 0.6f}, 0.08f);
        eye({0.6f, 0.6f}, 0.08f);
    }
    // A grin with two teeth.
    const auto mouth = [](Vector2 p) {
        // The lower half of an ellipse: the max with p.y - 0.46 cuts away what lies above that
        // height.
        return std::max(Ellipse(p, {0.5f, 0.46f}, {0.13f, 0.1f}), p.y - 0.46f);
    };
    paint.Fill(mouth, Color::Hex(0x4A1530));
    paint.Fill(
        [&mouth](Vector2 p) {
            // The teeth reach up to 0.468 but the mouth ends at 0.46, so the max with the mouth
            // trims them to its flat top.
            return std::max(std::min(RoundBox(p, {0.46f, 0.44f}, {0.022f, 0.028f}, 0.006f),
                                     RoundBox(p, {0.54f, 0.44f}, {0.022f, 0.028f}, 0.006f)),
                            mouth(p));
        },
        Color::White());
    if (monster == 0)
        paint.Outlined(both([](Vector2 p) { return Circle(p, {0.355f, 0.925f}, 0.04f); }), horn, edge, kEdge);
    return paint.Finish("MonsterPortrait");
}

TextureHandle PaintCoin(int size) {
    Painter paint(size);
    const Vector2 c(0.5f, 0.5f);
    paint.Fill([c](Vector2 p) { return Circle(p, c, 0.47f); }, Color::Hex(0x9A5B00));
    paint.Fill([c](Vector2 p) { return Circle(p, c, 0.43f); },
               [c](Vector2 p) {
                   return Mix(Color::Hex(0xFFE066), Color::Hex(0xF0A000), std::clamp(0.9f - p.y, 0.f, 1.f));
               });
    // Covers radii 0.295 to 0.33; the disc of 0.3 that follows overlaps its inner side, so no gap
    // shows between them.
    paint.Fill([c](Vector2 p) { return Rim(Circle(p, c, 0.33f), 0.035f); }, Color::Hex(0xD98E00));
    paint.Fill([c](Vector2 p) { return Circle(p, c, 0.3f); },
               [](Vector2 p) {
                   return Mix(Color::Hex(0xFFD23F), Color::Hex(0xF5A800), std::clamp(0.85f - p.y, 0.f, 1.f));
               });
    // A raised star-like mark: a diamond in the middle.
    paint.Fill([c](Vector2 p) { return std::fabs(p.x - c.x) * 1.3f + std::fabs(p.y - c.y) - 0.17f; },
               Color::Hex(0xFFF1B8));
    paint.Fill(
        [](Vector2 p) {
            return Ellipse(p, {0.34f, 0.7f}, {0.1f, 0.05f});
        },
        Color(1.f, 1.f, 1.f, 0.55f));
    return paint.Finish("Coin");
}

TextureHandle PaintIcon(Icon icon, int size) {
    Painter paint(size);
    const Color white = Color::White();
    const Color red = Color::Hex(0xFF5A5A);
    const bool off = icon == Icon::SoundOff || icon == Icon::VibrationOff;
    if (icon == Icon::SoundOn || icon == Icon::SoundOff) {
        paint.Fill(
            [](Vector2 p) {
                return std::min(RoundBox(p, {0.28f, 0.5f}, {0.08f, 0.11f}, 0.02f),
                                Triangle(p, {0.3f, 0.5f}, {0.55f, 0.24f}, {0.55f, 0.76f}) - 0.01f);
            },
            white);
        if (!off) {
            for (float r : {0.17f, 0.29f})
                paint.Fill(
                    [r](Vector2 p) {
                        const Vector2 d = p - Vector2(0.52f, 0.5f);
                        const float arc = std::fabs(Length(d) - r) - 0.028f;
                        // Only the part facing right, within 50 degrees of the middle.
                        const float angle = std::fabs(std::atan2(d.y, d.x));
                        // The angle beyond 0.87 radians times r is a length along the arc. That
                        // puts it in the same unit as arc, so the cut ends get the same soft edge
                        // as the sides.
                        return std::max(arc, (angle - 0.87f) * r);
                    },
                    white);
        } else {
            paint.Fill(
                [](Vector2 p) {
                    return std::min(Capsule(p, {0.64f, 0.38f}, {0.86f, 0.62f}, 0.04f),
                                    Capsule(p, {0.64f, 0.62f}, {0.86f, 0.38f}, 0.04f));
                },
                red);
        }
    } else {
        paint.Fill(
            [](Vector2 p) {
                return Rim(RoundBox(p, {0.5f, 0.5f}, {0.15f, 0.25f}, 0.05f), 0.045f);
            },
            white);
        paint.Fill([](Vector2 p) { return Circle(p, {0.5f, 0.32f}, 0.025f); }, white);
        auto buzz = [](Vector2 p, float x, float dir) {
            const Vector2 a(x, 0.36f), b(x + 0.05f * dir, 0.44f), c(x, 0.52f), d(x + 0.05f * dir, 0.6f);
            return std::min({Capsule(p, a, b, 0.022f), Capsule(p, b, c, 0.022f), Capsule(p, c, d, 0.022f)});
        };
        paint.Fill([&](Vector2 p) { return std::min(buzz(p, 0.24f, -1.f), buzz(Mirror(p), 0.24f, -1.f)); },
                   white);
        if (off) {
            // A wider dark stroke under the red one leaves a margin of 0.028 on each side, which
            // parts the red from the white picture.
            paint.Fill(
                [](Vector2 p) {
                    return Capsule(p, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.07f);
                },
                Color::Hex(0x2A2350));
            paint.Fill([](Vector2 p) { return Capsule(p, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.042f); }, red);
        }
    }
    return paint.Finish("Icon");
}

}  // namespace

TextureHandle MonsterPortrait(int monster, std::string_view patternName, const Color& color, int size) {
    TexturePattern pattern = TexturePattern::Plain;
    TextureGenerator::ParsePattern(patternName, pattern);
    const Color32 c = Color32::FromColor(color);
    // The colour enters as whole bytes, so shades that round to the same bytes share one picture.
    // The pattern enters by its own name, not as the caller wrote it.
    const std::string key = "monster/" + std::to_string(monster) + "/" +
                            TextureGenerator::PatternName(pattern) + "/" + std::to_string(c.r) + "," +
                            std::to_string(c.g) + "," + std::to_string(c.b) + "/" + std::to_string(size);
    const int side = std::clamp(size, 16, 1024);
    // Everything is captured by value, since the painting may run after the caller's color is
    // gone.
    return Cached(key, side, side, [=] { return PaintMonster(monster, pattern, color, side); });
}

TextureHandle Coin(int size) {
    const int side = std::clamp(size, 16, 1024);
    return Cached("coin/" + std::to_string(size), side, side, [side] { return PaintCoin(side); });
}

TextureHandle RoundedBox(int width, int height, int radius) {
    // Drawn at half the interface's size, with a one-pixel soft edge.
    const int w = std::clamp(width, 8, 4096), h = std::clamp(height, 8, 4096);
    // A box of 900 x 1300 with radius 70 becomes 450 x 650 with radius 35; the floor of 4 is half
    // the smallest side of 8.
    return TextureGenerator::RoundedRect(std::max(w / 2, 4), std::max(h / 2, 4),
                                         static_cast<int>(std::lround(radius * 0.5f)));
}

TextureHandle IconPicture(Icon icon, int size) {
    const int side = std::clamp(size, 16, 1024);
    return Cached("icon/" + std::to_string(static_cast<int>(icon)) + "/" + std::to_string(size), side, side,
                  [=] { return PaintIcon(icon, side); });
}

}  // namespace DebriefArt
