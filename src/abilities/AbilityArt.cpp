/*
 * Paints the ability icons, panels and small symbols from distance formulas and hands them out as
 * cached sprites. Each public function gives Cached a key and a callback; when the callback runs
 * it makes a Painter, lays shapes on it from back to front and copies the pixels into a texture
 * with Finish. Icon shapes are written in a 128-unit space and pass through IconSpace::Shape to
 * become pixel distances, while Panel and Glow work in pixels directly. A picture is cached under
 * its key, so whatever changes the picture has to be in the key.
 */
#include "abilities/AbilityArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <vector>

#include "platform/render/PaintedSprites.h"
#include "platform/render/Texture2D.h"

namespace AbilityArt {

namespace {

// Shapes are signed distances in pixels (negative inside), so every edge is smoothed
// over one pixel without supersampling.
using Sdf = std::function<float(Vector2)>;

float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float Circle(Vector2 p, Vector2 c, float r) {
    return Length(p - c) - r;
}

// half holds the half extents, and the radius is cut to the smaller of them so the corners cannot
// overlap. The box is shrunk by r and its distance then reduced by r, which rounds the corners.
// With half (30, 6.5) and r 5, a point 40 to the right of the centre gives q = (15, -1.5) and 15 -
// 5 = 10, the true gap to the edge.
float RoundBox(Vector2 p, Vector2 c, Vector2 half, float r) {
    r = std::min({r, half.x, half.y});
    const Vector2 q(std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r);
    // The first term measures points outside the shrunken box and the second, which is zero there,
    // measures depth inside it.
    return Length(Vector2(std::max(q.x, 0.f), std::max(q.y, 0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

// A line with round ends of radius r. h is the place of the nearest point along the line, held to
// 0..1 so that points past an end measure to that end. The ends a and b must differ, since their
// squared distance is the divisor.
float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa = p - a, ba = b - a;
    const float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.f, 1.f);
    return Length(pa - ba * h) - r;
}

// A convex polygon given counter-clockwise: the farthest of its edges' half-planes.
float Convex(Vector2 p, std::initializer_list<Vector2> points) {
    float d = -1e9f;
    const Vector2* pts = points.begin();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = pts[i], b = pts[(i + 1) % n];
        const Vector2 e = b - a;
        const float len = Length(e);
        // A repeated point makes an edge with no direction, and its normal would need a division
        // by zero.
        if (len <= 0.f) continue;
        // Outward normal of a counter-clockwise edge.
        const Vector2 normal(e.y / len, -e.x / len);
        // Beyond a corner this is less than the true distance, so a shape grown by an outline
        // keeps pointed corners here, where RoundBox and Segment give round ones.
        d = std::max(d, (p.x - a.x) * normal.x + (p.y - a.y) * normal.y);
    }
    return d;
}

// Turns counter-clockwise with y up. The drawing code applies it to the sample point and not to
// the shape, so the shape itself appears turned clockwise.
Vector2 Rotate(Vector2 p, float degrees) {
    const float a = degrees * 3.14159265f / 180.f, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Color Mix(Color a, Color b, float k) {
    // Gradients pass values outside 0..1 beyond their ends; the clamp holds the end colour there.
    k = std::clamp(k, 0.f, 1.f);
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// Straight-alpha pixels, composited back to front.
class Painter {
public:
    Painter(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Color(0.f, 0.f, 0.f, 0.f)) {}

    int width() const { return w_; }
    int height() const { return h_; }

    // `shade` gives the colour at a pixel centre; the shape's edge fades over a pixel.
    void Fill(const Sdf& shape, const std::function<Color(Vector2)>& shade) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // Coverage is 1 from half a pixel inside, 0.5 on the edge and 0 from half a pixel
                // outside. This works only if the shape returns pixels, so distances in icon units
                // must be scaled first.
                const float cover = std::clamp(0.5f - shape(p), 0.f, 1.f);
                if (cover <= 0.f) continue;
                Color src = shade(p);
                src.a *= cover;
                Over(px_[static_cast<size_t>(y) * w_ + x], src);
            }
    }
    void Fill(const Sdf& shape, Color color) {
        Fill(shape, [color](Vector2) { return color; });
    }
    // The shape in `fill` inside an outline `outline` pixels wide.
    void Outlined(const Sdf& shape, const std::function<Color(Vector2)>& fill, Color ink, float outline) {
        // The grown shape is filled completely with ink and the fill is laid over it, so a
        // translucent fill would let the ink show through.
        Fill([&](Vector2 p) { return shape(p) - outline; }, ink);
        Fill(shape, fill);
    }
    void Outlined(const Sdf& shape, Color fill, Color ink, float outline) {
        Outlined(
            shape, [fill](Vector2) { return fill; }, ink, outline);
    }

    // Copies the pixels into a new texture and leaves the painter unchanged. Row 0 is the bottom
    // of the picture, as the drawing code counts y upwards.
    TextureHandle Finish(const std::string& name) const {
        TextureHandle t = Texture2D::Create(name, w_, h_);
        TexturePixels* out = Texture2D::PixelsOf(t);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) out->SetPixel(x, y, px_[static_cast<size_t>(y) * w_ + x]);
        ++out->version;
        return t;
    }

private:
    // Colours are weighted by alpha and divided by the resulting alpha, because the stored pixels
    // are not premultiplied. White at alpha 0.5 over opaque black gives grey 0.5 at alpha 1; over
    // an empty pixel it stays pure white at alpha 0.5, so soft edges do not darken.
    static void Over(Color& dst, const Color& src) {
        const float a = src.a + dst.a * (1.f - src.a);
        // Two fully transparent colours leave nothing to divide by.
        if (a <= 0.f) {
            dst = Color(0.f, 0.f, 0.f, 0.f);
            return;
        }
        const float keep = dst.a * (1.f - src.a);
        dst = Color((src.r * src.a + dst.r * keep) / a, (src.g * src.a + dst.g * keep) / a,
                    (src.b * src.a + dst.b * keep) / a, a);
    }

    int w_, h_;
    std::vector<Color> px_;
};

// Icons are drawn in units of a 128-unit square centred on the origin, y up.
constexpr int kIconPixels = 160;
constexpr float kUnits = 128.f;
constexpr Color kInk = Color::Hex(0x2A1E3D);
// In icon units, so callers multiply it by the scale: 5 units become 6.25 pixels at 160 pixels per
// 128 units.
constexpr float kOutline = 5.f;

// Converts between pixels and icon units. The scale is 160 / 128 = 1.25, so pixel (80, 80) is the
// origin and pixel (160, 160) is (64, 64).
struct IconSpace {
    float scale = kIconPixels / kUnits;
    Vector2 ToUnits(Vector2 p) const { return p / scale - Vector2(kUnits * 0.5f); }
    // A shape in units, as pixel distances.
    Sdf Shape(std::function<float(Vector2)> units) const {
        const float s = scale;
        // The result is multiplied by the scale to turn units back into pixels; without that, edge
        // fades and outline widths would be wrong. The scale is captured by value, so the shape
        // does not depend on this object's lifetime.
        return [units = std::move(units), s](Vector2 p) { return units(p / s - Vector2(kUnits * 0.5f)) * s; };
    }
    std::function<Color(Vector2)> Vertical(Color top, Color bottom, float yTop, float yBottom) const {
        const float s = scale;
        return [=](Vector2 p) {
            const float y = p.y / s - kUnits * 0.5f;
            // yTop and yBottom are in units and must differ. With 38 and -50, a pixel at y -6
            // gives 44 / 88 = 0.5, an even mix.
            return Mix(bottom, top, (y - yBottom) / (yTop - yBottom));
        };
    }
};

// The blade, its groove, the grip, the guard and the pommel are laid down in that order. The guard
// hides the foot of the blade and the top of the grip, and the pommel hides the grip's lower end.
void DrawSword(Painter& paint, const IconSpace& at) {
    // Built upright, then turned so the blade points to the upper right.
    auto local = [](Vector2 p) { return Rotate(p, 45.f) + Vector2(0.f, 6.f); };
    const float outline = kOutline * at.scale;
    paint.Outlined(
        at.Shape([=](Vector2 p) {
            const Vector2 q = local(p);
            return Convex(q, {{-11.f, -16.f}, {11.f, -16.f}, {11.f, 36.f}, {0.f, 54.f}, {-11.f, 36.f}});
        }),
        [=](Vector2 p) {
            // Shade functions receive pixels, unlike the lambdas inside Shape, so the point is
            // converted to units before it is turned.
            const Vector2 q = local(at.ToUnits(p));
            // The blade's middle line splits it into a light and a dark facet.
            return q.x < 0.f ? Color::Hex(0xF4F8FC) : Color::Hex(0xBFCBDB);
        },
        kInk, outline);
    paint.Fill(at.Shape([=](Vector2 p) {
        return Segment(local(p), {0.f, -14.f}, {0.f, 46.f}, 1.6f);
    }),
               Color::Hex(0x94A6BE));
    const auto gold = at.Vertical(Color::Hex(0xFFD54F), Color::Hex(0xE09A12), 60.f, -60.f);
    paint.Outlined(at.Shape([=](Vector2 p) {
        return Segment(local(p), {0.f, -28.f}, {0.f, -46.f}, 7.f);
    }),
                   Color::Hex(0x8B5A2B), kInk, outline);
    paint.Outlined(at.Shape([=](Vector2 p) {
        return RoundBox(local(p), {0.f, -20.f}, {30.f, 6.5f}, 5.f);
    }),
                   gold, kInk, outline);
    paint.Outlined(at.Shape([=](Vector2 p) {
        return Circle(local(p), {0.f, -54.f}, 8.5f);
    }),
                   gold, kInk, outline);
}

void DrawHeart(Painter& paint, const IconSpace& at) {
    const auto heart = at.Shape([](Vector2 p) {
        // At y 4 the right lobe reaches 21 + sqrt(26² - 8²), about 45.7, so the triangle's corner
        // at 44.5 stays inside it and makes no spike in the outline.
        const float lobes = std::min(Circle(p, {-21.f, 12.f}, 26.f), Circle(p, {21.f, 12.f}, 26.f));
        return std::min(lobes, Convex(p, {{-44.5f, 4.f}, {0.f, -50.f}, {44.5f, 4.f}}));
    });
    paint.Outlined(heart, at.Vertical(Color::Hex(0xFF7088), Color::Hex(0xD91E3C), 38.f, -50.f), kInk,
                   kOutline * at.scale);
    paint.Fill(at.Shape([](Vector2 p) {
        return Segment(p, {-30.f, 18.f}, {-20.f, 28.f}, 5.f);
    }),
               Color(1.f, 1.f, 1.f, 0.75f));
}

void DrawBoot(Painter& paint, const IconSpace& at) {
    const float outline = kOutline * at.scale;
    const Vector2 shift(8.f, 2.f);
    // Subtracting the shift from the sample point moves the whole picture by (8, 2), so every part
    // has to go through this function.
    auto u = [shift](Vector2 p) { return p - shift; };
    // Speed lines, then the wing behind the boot, then the boot.
    for (float y : {-2.f, -18.f})
        paint.Outlined(at.Shape([=](Vector2 p) {
            return Segment(u(p), {-60.f, y}, {-36.f, y}, 3.5f);
        }),
                       Color::White(), kInk, outline * 0.8f);
    const auto feather = [&](Vector2 a, Vector2 b, float r) {
        paint.Outlined(at.Shape([=](Vector2 p) { return Segment(u(p), a, b, r); }), Color::Hex(0xF2F6FF),
                       kInk, outline * 0.8f);
    };
    // All three feathers start at x -22, just inside the boot shaft's left edge at -23, so the
    // boot drawn later covers their roots.
    feather({-22.f, 34.f}, {-48.f, 48.f}, 6.5f);
    feather({-22.f, 24.f}, {-52.f, 32.f}, 6.f);
    feather({-22.f, 14.f}, {-46.f, 16.f}, 5.5f);
    const auto boot = at.Shape([=](Vector2 p) {
        const Vector2 q = u(p);
        // Shaft and foot are joined with min into one shape, so the outline runs round both with
        // no ink line where they meet.
        return std::min(RoundBox(q, {-6.f, 14.f}, {17.f, 28.f}, 7.f),
                        RoundBox(q, {10.f, -14.f}, {32.f, 14.f}, 12.f));
    });
    paint.Outlined(boot, at.Vertical(Color::Hex(0xFF8A50), Color::Hex(0xE0451B), 42.f, -28.f), kInk, outline);
    paint.Outlined(at.Shape([=](Vector2 p) {
        return RoundBox(u(p), {10.f, -29.f}, {34.f, 5.f}, 4.f);
    }),
                   Color::White(), kInk, outline * 0.8f);
    paint.Outlined(at.Shape([=](Vector2 p) {
        return RoundBox(u(p), {-6.f, 40.f}, {20.f, 6.f}, 4.f);
    }),
                   Color::White(), kInk, outline * 0.8f);
}

void DrawBall(Painter& paint, const IconSpace& at) {
    const float outline = kOutline * at.scale;
    // Sits right of the middle to leave room for the speed lines on the left.
    const Vector2 c(12.f, 0.f);
    for (float y : {14.f, -14.f})
        paint.Outlined(at.Shape([=](Vector2 p) {
            return Segment(p, {-58.f, y}, {-34.f, y}, 4.f);
        }),
                       Color::Hex(0xFFF1B0), kInk, outline * 0.8f);
    paint.Outlined(
        at.Shape([=](Vector2 p) { return Circle(p, c, 38.f); }),
        [=](Vector2 p) {
            // The gradient starts at a point up and to the left of the ball's centre, so the light
            // seems to come from there. The far edge is about 56.4 units away, or 0.94 of the way
            // to the dark orange.
            const Vector2 q = at.ToUnits(p) - c - Vector2(-12.f, 14.f);
            return Mix(Color::Hex(0xFFE36B), Color::Hex(0xFF7A00), Length(q) / 60.f);
        },
        kInk, outline);
    // Two seams round the ball, so it reads as a ball and not a sun.
    paint.Fill(at.Shape([=](Vector2 p) {
        // The absolute value turns a circle into a ring 4.4 units wide. Its centre is 56 to the
        // left and its radius 58, so the arc passes 2 units right of the ball's middle; the second
        // seam mirrors it.
        const float seam = std::fabs(Circle(p, c + Vector2(-56.f, 0.f), 58.f)) - 2.2f;
        // max keeps only what lies in both shapes, which ends the seam 2 units short of the ball's
        // edge.
        return std::max(seam, Circle(p, c, 36.f));
    }),
               Color::Hex(0xC24E00));
    paint.Fill(at.Shape([=](Vector2 p) {
        const float seam = std::fabs(Circle(p, c + Vector2(56.f, 0.f), 58.f)) - 2.2f;
        return std::max(seam, Circle(p, c, 36.f));
    }),
               Color::Hex(0xC24E00));
    paint.Fill(at.Shape([=](Vector2 p) { return Circle(p, c + Vector2(-13.f, 15.f), 9.f); }),
               Color(1.f, 1.f, 1.f, 0.8f));
}

void DrawDash(Painter& paint, const IconSpace& at) {
    const float outline = kOutline * at.scale;
    const auto streak = [](float y, float from, float to, float thick) {
        return [=](Vector2 p) {
            // A streak that widens from 3 units at its start to twice thick at its end. The
            // corners must stay counter-clockwise, so from has to be less than to.
            return Convex(p, {{from, y - 1.5f}, {to, y - thick}, {to, y + thick}, {from, y + 1.5f}});
        };
    };
    const Color pale = Color::Hex(0xB8F3FF), bright = Color::Hex(0x4FE0FF);
    paint.Outlined(at.Shape(streak(30.f, -56.f, 6.f, 6.f)), pale, kInk, outline * 0.8f);
    paint.Outlined(at.Shape(streak(-30.f, -56.f, 6.f, 6.f)), pale, kInk, outline * 0.8f);
    // The body of the dash: a wedge that thickens into an arrowhead.
    const auto arrow = at.Shape([](Vector2 p) {
        // Tail and head overlap between x 6 and 12, so their union has no gap and is outlined as
        // one arrow.
        const float tail = Convex(p, {{-58.f, -4.f}, {12.f, -14.f}, {12.f, 14.f}, {-58.f, 4.f}});
        const float head = Convex(p, {{6.f, -34.f}, {56.f, 0.f}, {6.f, 34.f}});
        return std::min(tail, head);
    });
    // Runs from white at the tail's x -58 to the bright colour at the tip's x 56, a span of 114
    // units.
    paint.Outlined(
        arrow, [=](Vector2 p) { return Mix(Color::White(), bright, (at.ToUnits(p).x + 58.f) / 114.f); }, kInk,
        outline);
}

void DrawChest(Painter& paint, const IconSpace& at) {
    const float outline = kOutline * at.scale;
    const Color brown = Color::Hex(0x7A4A1C);
    // The lid, drawn after this box, covers its top edge: the box ends at y 10 and the lid starts
    // at y 3.
    paint.Outlined(at.Shape([](Vector2 p) {
        return RoundBox(p, {0.f, -18.f}, {46.f, 28.f}, 6.f);
    }),
                   at.Vertical(Color::Hex(0xF9C440), Color::Hex(0xD98A06), 10.f, -46.f), kInk, outline);
    paint.Outlined(at.Shape([](Vector2 p) {
        return RoundBox(p, {0.f, 20.f}, {48.f, 17.f}, 12.f);
    }),
                   at.Vertical(Color::Hex(0xFFE082), Color::Hex(0xF0A51C), 37.f, 3.f), kInk, outline);
    for (float x : {-26.f, 26.f})
        paint.Fill(at.Shape([=](Vector2 p) {
            // The bands repeat the centre heights and half heights of the box and the lid, so a
            // change to either must be made here too.
            return std::min(RoundBox(p, {x, -18.f}, {5.f, 28.f}, 1.f),
                            RoundBox(p, {x, 20.f}, {5.f, 17.f}, 1.f));
        }),
                   brown);
    // Painted after the bands and centred near the joint of lid and box, so the lock plate lies
    // across both.
    paint.Outlined(at.Shape([](Vector2 p) {
        return RoundBox(p, {0.f, 2.f}, {10.f, 12.f}, 3.f);
    }),
                   Color::Hex(0xFFF3C4), kInk, outline * 0.7f);
    paint.Fill(at.Shape([](Vector2 p) {
        return std::min(Circle(p, {0.f, 5.f}, 3.5f), RoundBox(p, {0.f, -1.f}, {1.6f, 5.f}, 1.f));
    }),
               kInk);
    // A glint on the lid.
    const auto star = at.Shape([](Vector2 p) {
        // The star is two thin crossed diamonds reaching 16 units from (40, 44), so its points end
        // at 56 and 60, inside the picture's limit of 64.
        const Vector2 q = p - Vector2(40.f, 44.f);
        return std::min(Convex(q, {{0.f, -16.f}, {4.f, 0.f}, {0.f, 16.f}, {-4.f, 0.f}}),
                        Convex(q, {{-16.f, 0.f}, {0.f, -4.f}, {16.f, 0.f}, {0.f, 4.f}}));
    });
    paint.Fill(star, Color::White());
}

// Painted once a run, and only when first drawn: a headless run or a level without a draw
// never paints the popup's pictures.
SpriteRef Cached(const std::string& key, int width, int height, std::function<TextureHandle()> draw) {
    // Size and name are given before anything is painted, so width and height must agree with the
    // Painter that draw creates. The key serves both the cache and the texture.
    return PaintedSprites::Get(
        key, [&] { return MakeSprite(key, Texture2D::Deferred(key, width, height, std::move(draw))); });
}

// The commas keep neighbouring numbers from running together, so different channel values cannot
// join into the same text.
std::string Key(const Color& c) {
    std::ostringstream out;
    out << c.r << ',' << c.g << ',' << c.b << ',' << c.a;
    return out.str();
}

}  // namespace

SpriteRef Icon(Ability::Special special) {
    const int kind = static_cast<int>(special);
    // The ability is captured by value because painting is put off and may happen after this
    // function has returned.
    return Cached("ability/icon/" + std::to_string(kind), kIconPixels, kIconPixels, [special] {
        Painter paint(kIconPixels, kIconPixels);
        IconSpace at;
        switch (special) {
            case Ability::Special::Damage:
                DrawSword(paint, at);
                break;
            case Ability::Special::Health:
                DrawHeart(paint, at);
                break;
            case Ability::Special::Speed:
                DrawBoot(paint, at);
                break;
            case Ability::Special::Shoot:
                DrawBall(paint, at);
                break;
            case Ability::Special::Throw:
                DrawDash(paint, at);
                break;
            case Ability::Special::GoldBox:
                DrawChest(paint, at);
                break;
            // Any other value gets a plain grey disc, so the caller still receives a picture.
            default:
                paint.Outlined(at.Shape([](Vector2 p) {
                    return Circle(p, {0.f, 0.f}, 40.f);
                }),
                               Color::Hex(0xB0B4C8), kInk, kOutline * at.scale);
                break;
        }
        return paint.Finish("ability icon");
    });
}

SpriteRef Panel(int width, int height, const PanelLook& look) {
    // Clamped before the key is built, so sizes that end up equal share one picture, and zero or
    // negative sizes still give a valid one.
    width = std::clamp(width, 4, 2048);
    height = std::clamp(height, 4, 2048);
    std::ostringstream key;
    // Each field of the look that the painting below reads is in the key. A new field has to be
    // added here too, or panels that differ only in it would share a picture.
    key << "ability/panel/" << width << 'x' << height << '/' << Key(look.top) << '/' << Key(look.bottom)
        << '/' << look.radius << '/' << Key(look.border) << '/' << look.borderWidth << '/' << Key(look.lip)
        << '/' << look.lipHeight << '/' << look.gloss;
    // The look is copied, since the caller's reference may be gone by the time the panel is
    // painted.
    return Cached(key.str(), width, height, [width, height, look] {
        Painter paint(width, height);
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        // Takes two opposite corners in pixels, lower left first, and converts them to the centre
        // and half size RoundBox wants.
        auto box = [](float x0, float y0, float x1, float y1, float r) {
            const Vector2 c((x0 + x1) * 0.5f, (y0 + y1) * 0.5f), half((x1 - x0) * 0.5f, (y1 - y0) * 0.5f);
            return [=](Vector2 p) { return RoundBox(p, c, half, r); };
        };
        const float bw = std::max(look.borderWidth, 0.f), lip = std::max(look.lipHeight, 0.f);
        if (bw > 0.f) paint.Fill(box(0.f, 0.f, w, h, look.radius), look.border);
        // The inner radius shrinks by the border width so that the border stays equally wide round
        // the corners: radius 20 with a border of 4 gives 16.
        const float inner = std::max(look.radius - bw, 0.f);
        // The lip fills the whole inside of the border, and the face painted over it starts higher
        // up, so only a strip at the bottom stays visible.
        if (lip > 0.f) paint.Fill(box(bw, bw, w - bw, h - bw, inner), look.lip);
        // A height of 100 with a border of 4 and a lip of 8 puts the face from y 12 to y 96.
        const float faceBottom = bw + lip, faceTop = h - bw;
        const auto face = box(bw, faceBottom, w - bw, faceTop, inner);
        paint.Fill(face, [&](Vector2 p) {
            return Mix(look.bottom, look.top, (p.y - faceBottom) / (faceTop - faceBottom));
        });
        if (look.gloss > 0.f) {
            const float middle = (faceBottom + faceTop) * 0.5f;
            // Keeps the part of the face above its middle. For a face from 12 to 96 the middle is
            // 54, and the white rises from nothing there to the full gloss at 96, with half of it
            // at 75.
            paint.Fill([&](Vector2 p) { return std::max(face(p), middle - p.y); },
                       [&](Vector2 p) {
                           return Color(
                               1.f, 1.f, 1.f,
                               look.gloss * std::clamp((p.y - middle) / (faceTop - middle), 0.f, 1.f));
                       });
        }
        return paint.Finish("ability panel");
    });
}

SpriteRef Coin() {
    return Cached("ability/coin", kIconPixels, kIconPixels, [] {
        Painter paint(kIconPixels, kIconPixels);
        IconSpace at;
        const Color rim = Color::Hex(0x8A5300);
        // The radius of 54 and the rim of 6 reach 60 units, which leaves 4 units of margin on each
        // side.
        paint.Outlined(at.Shape([](Vector2 p) {
            return Circle(p, {0.f, 0.f}, 54.f);
        }),
                       at.Vertical(Color::Hex(0xFFE066), Color::Hex(0xF2A000), 54.f, -54.f), rim,
                       6.f * at.scale);
        paint.Fill(at.Shape([](Vector2 p) {
            // A ring 7 units wide centred on radius 38, made by taking the absolute distance to a
            // circle.
            return std::fabs(Circle(p, {0.f, 0.f}, 38.f)) - 3.5f;
        }),
                   Color::Hex(0xD98900));
        paint.Fill(at.Shape([](Vector2 p) {
            return RoundBox(p, {0.f, 0.f}, {8.f, 22.f}, 4.f);
        }),
                   Color::Hex(0xD98900));
        paint.Fill(at.Shape([](Vector2 p) {
            return Segment(p, {-30.f, 16.f}, {-16.f, 32.f}, 5.f);
        }),
                   Color(1.f, 1.f, 1.f, 0.7f));
        return paint.Finish("coin");
    });
}

SpriteRef Video() {
    return Cached("ability/video", kIconPixels, kIconPixels, [] {
        Painter paint(kIconPixels, kIconPixels);
        IconSpace at;
        paint.Fill(at.Shape([](Vector2 p) {
            const float disc = Circle(p, {0.f, 0.f}, 58.f);
            const float play = Convex(p, {{-18.f, -28.f}, {30.f, 0.f}, {-18.f, 28.f}});
            // Negating a distance swaps inside and outside, so this max cuts the triangle out of
            // the disc. The hole stays transparent and shows whatever lies behind the sprite.
            return std::max(disc, -play);
        }),
                   Color::White());
        return paint.Finish("video");
    });
}

SpriteRef Check() {
    return Cached("ability/check", kIconPixels, kIconPixels, [] {
        Painter paint(kIconPixels, kIconPixels);
        IconSpace at;
        paint.Fill(at.Shape([](Vector2 p) {
            // Both strokes share the point (-10, -24) and the same radius, so their round ends
            // merge into a smooth corner.
            return std::min(Segment(p, {-34.f, 2.f}, {-10.f, -24.f}, 10.f),
                            Segment(p, {-10.f, -24.f}, {36.f, 30.f}, 10.f));
        }),
                   Color::White());
        return paint.Finish("check");
    });
}

SpriteRef Hand() {
    return Cached("ability/hand", kIconPixels, kIconPixels, [] {
        Painter paint(kIconPixels, kIconPixels);
        IconSpace at;
        const auto hand = at.Shape([](Vector2 p) {
            // The raised finger, palm, thumb and two folded fingers are merged with min, so one
            // outline surrounds the hand and no ink separates the parts.
            float d = Segment(p, {-4.f, 4.f}, {-4.f, 50.f}, 11.f);
            d = std::min(d, RoundBox(p, {6.f, -14.f}, {28.f, 24.f}, 13.f));
            d = std::min(d, Segment(p, {-24.f, -6.f}, {-38.f, 12.f}, 9.f));
            d = std::min(d, Segment(p, {12.f, 0.f}, {12.f, 12.f}, 10.f));
            d = std::min(d, Segment(p, {26.f, -2.f}, {26.f, 8.f}, 9.f));
            return d;
        });
        paint.Outlined(hand, Color::White(), kInk, 6.f * at.scale);
        // Painted after the hand, so the cuff covers the lower edge of the palm.
        paint.Outlined(at.Shape([](Vector2 p) {
            return RoundBox(p, {6.f, -46.f}, {24.f, 8.f}, 3.f);
        }),
                       Color::Hex(0x4F8BFF), kInk, 5.f * at.scale);
        return paint.Finish("hand");
    });
}

SpriteRef Glow() {
    return Cached("ability/glow", kIconPixels, kIconPixels, [] {
        Painter paint(kIconPixels, kIconPixels);
        // Half the picture in pixels, used as both centre and radius, so the circle just touches
        // all four sides.
        const float c = kIconPixels * 0.5f;
        paint.Fill(
            [c](Vector2 p) {
                return Circle(p, {c, c}, c);
            },
            [c](Vector2 p) {
                // Squaring makes the light fall off quickly near the centre and gently towards the
                // rim: 40 of 80 pixels out, k is 0.5 and alpha 0.25. It reaches 0 at the rim, so
                // the circle shows no edge.
                const float k = std::clamp(1.f - Length(p - Vector2(c)) / c, 0.f, 1.f);
                return Color(1.f, 1.f, 1.f, k * k);
            });
        return paint.Finish("glow");
    });
}

}  // namespace AbilityArt
