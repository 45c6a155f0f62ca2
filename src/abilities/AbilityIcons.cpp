/*
 * Paints the ability icons in code. Icon turns a kind into a key and a paint function and asks
 * SharedLooks for the texture under that key, handing it a builder; Draw defers the painting and
 * DrawNow later runs the paint function over the pixels. A paint function answers one question,
 * the colour at a point, and tests its shapes before their shadow, so the order of its tests
 * decides what covers what. Tint stands apart and needs no texture.
 */
#include "abilities/AbilityIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "platform/render/SharedLooks.h"
#include "platform/render/Texture2D.h"

namespace AbilityIcons {
namespace {

// Samples per pixel along each axis: enough to keep the edges smooth at button size.
constexpr int kSamples = 4;

// A picture as a function of the centred square: x and y from -1 to 1, y up; the colour
// is straight (not premultiplied) and clear outside every shape.
using Paint = std::function<Color(float x, float y)>;

// Scales the colour but keeps its alpha; the clamp holds each channel in range for factors above
// 1.
Color Shade(const Color& c, float factor) {
    return {std::clamp(c.r * factor, 0.f, 1.f), std::clamp(c.g * factor, 0.f, 1.f),
            std::clamp(c.b * factor, 0.f, 1.f), c.a};
}

float DistanceToSegment(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    // The point's projection on the segment, held between its ends, so "distance below r"
    // describes a bar with round caps. For (0.5, 0.3) against (0, 0) to (1, 0), t is 0.5 and the
    // distance 0.3. A segment of no length is treated as the point a.
    const float t = length2 > 0.f ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.f, 1.f) : 0.f;
    const float px = ax + t * dx - x, py = ay + t * dy - y;
    return std::sqrt(px * px + py * py);
}

struct Point {
    float x, y;
};

// Even-odd rule: the polygon's outline is the list of corners in order.
bool InPolygon(float x, float y, std::initializer_list<Point> corners) {
    bool inside = false;
    const Point* pts = corners.begin();
    const size_t n = corners.size();
    // j trails i by one corner and starts at the last, so the edge that closes the outline is
    // tested too.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point a = pts[i], b = pts[j];
        // An edge counts when its ends lie on different sides of y and it crosses that height to
        // the right of x. The first test also drops level edges, so the division never meets b.y
        // equal to a.y.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool InHeart(float x, float y) {
    // The factor shrinks the curve to fit the square and the shift moves it down a little. Its
    // lower tip, at hy = -1, lands on y = (-1 - 0.2) / 1.3, about -0.92.
    const float hx = x * 1.3f, hy = y * 1.3f + 0.2f;
    const float a = hx * hx + hy * hy - 1.f;
    // The classic heart curve: zero on the outline, negative within.
    return a * a * a - hx * hx * hy * hy * hy <= 0.f;
}

TextureHandle DrawNow(const char* name, const Paint& paint) {
    TextureHandle texture = Texture2D::Create(name, IconSize, IconSize);
    TexturePixels* px = Texture2D::PixelsOf(texture);
    for (int py = 0; py < IconSize; ++py)
        for (int pxl = 0; pxl < IconSize; ++pxl) {
            // Averaged premultiplied, so the clear outside does not darken the edges.
            float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit in the middle of their sub-cells, at 0.125, 0.375, 0.625 and
                    // 0.875 of a pixel, so they are spread evenly about its centre.
                    const float u =
                        (static_cast<float>(pxl) + (static_cast<float>(sx) + 0.5f) / kSamples) / IconSize;
                    const float v =
                        (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / IconSize;
                    const Color c = paint(u * 2.f - 1.f, v * 2.f - 1.f);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            constexpr float n = kSamples * kSamples;
            // The colour is divided by the summed alpha, which makes it straight again, but the
            // alpha by all 16 samples. Four opaque white samples and twelve clear ones give full
            // white at alpha 0.25. A pixel with no cover skips the division by zero.
            px->SetPixel(pxl, py, a > 0.f ? Color(r / a, g / a, b / a, a / n) : Color::Clear());
        }
    ++px->version;
    return texture;
}

// Painted when first drawn: the bot's headless runs, and icons nobody looks at, cost nothing.
TextureHandle Draw(const char* name, Paint paint) {
    // The closure owns the paint function until it is needed, but keeps only the pointer of the
    // name, so callers must pass a string that outlives the texture, as the literals from KeyOf
    // do.
    return Texture2D::Deferred(name, IconSize, IconSize,
                               [name, paint = std::move(paint)] { return DrawNow(name, paint); });
}

// Every picture carries a soft shadow down and to the right, so it reads on any face.
constexpr float kShadowOffset = 0.07f;
const Color kShadow(0.f, 0.f, 0.f, 0.35f);

Color WithShadow(float x, float y, const std::function<bool(float, float)>& inside, const Color& face) {
    if (inside(x, y)) return face;
    // Looks up and to the left of the point: if the shape is there, its shadow falls here.
    if (inside(x - kShadowOffset, y + kShadowOffset)) return kShadow;
    return Color::Clear();
}

// A glowing ball with three speed lines behind it.
Color Ball(float x, float y) {
    // The centre is right of the middle, so the ball spans x from -0.4 to 0.8 and leaves room for
    // the lines.
    const float cx = 0.2f, cy = 0.f, radius = 0.6f;
    const float dx = x - cx, dy = y - cy;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d <= radius) {
        // Lit from the upper left: bright there, deep toward the rim.
        const float hx = x - (cx - 0.22f), hy = y - (cy + 0.22f);
        // Light fades to nothing 0.96 away from the highlight. The farthest rim point is about
        // 0.91 away, so it still gets about 0.05.
        const float light = std::clamp(1.f - std::sqrt(hx * hx + hy * hy) / (radius * 1.6f), 0.f, 1.f);
        Color c = Color::Lerp(Color::Hex(0xd2381e), Color::Hex(0xffd76a), light);
        if (d > radius - 0.07f) c = Shade(c, 0.7f);
        return c;
    }
    for (float line : {-0.32f, 0.f, 0.32f}) {
        // The middle line ends at x = -0.37, just under the ball's left edge, which was tested
        // first and covers it. The outer two stop at -0.52, short of the ball.
        const float length = line == 0.f ? 0.55f : 0.4f;
        if (DistanceToSegment(x, y, -0.92f, line, -0.92f + length, line) < 0.07f)
            return Color(1.f, 1.f, 1.f, 0.9f);
    }
    // Only the lower right quarter gets a shadow, a band 0.07 wide beyond the rim.
    if (d <= radius + kShadowOffset && x > cx && y < cy) return kShadow;
    return Color::Clear();
}

// Streaks behind a bold arrow head pointing ahead: the monster flying at its target.
Color Dash(float x, float y) {
    // The last corner, at x = 0.25, cuts a notch into the back of the head.
    auto head = [](float px, float py) {
        return InPolygon(px, py, {{0.05f, 0.62f}, {0.88f, 0.f}, {0.05f, -0.62f}, {0.25f, 0.f}});
    };
    auto streaks = [](float px, float py) {
        return DistanceToSegment(px, py, -0.85f, 0.f, 0.1f, 0.f) < 0.1f ||
               DistanceToSegment(px, py, -0.6f, 0.38f, -0.05f, 0.38f) < 0.075f ||
               DistanceToSegment(px, py, -0.6f, -0.38f, -0.05f, -0.38f) < 0.075f;
    };
    // Pale at the two wing tips, where |y| is 0.62, and full orange along the middle line.
    if (head(x, y))
        return Color::Lerp(Color::Hex(0xfff3b0), Color::Hex(0xffb020), (0.62f - std::fabs(y)) / 0.62f);
    if (streaks(x, y)) return Color(1.f, 0.97f, 0.85f, 0.95f);
    if (head(x - kShadowOffset, y + kShadowOffset) || streaks(x - kShadowOffset, y + kShadowOffset))
        return kShadow;
    return Color::Clear();
}

// A sword, point up and to the right.
Color Sword(float x, float y) {
    // Blade, grip and pommel lie along the diagonal y = x, and the guard crosses it at a right
    // angle.
    auto blade = [](float px, float py) {
        return DistanceToSegment(px, py, -0.3f, -0.3f, 0.72f, 0.72f) < 0.13f;
    };
    auto guard = [](float px, float py) {
        return DistanceToSegment(px, py, -0.55f, -0.1f, -0.1f, -0.55f) < 0.09f;
    };
    auto grip = [](float px, float py) {
        return DistanceToSegment(px, py, -0.35f, -0.35f, -0.72f, -0.72f) < 0.08f;
    };
    auto pommel = [](float px, float py) {
        const float dx = px + 0.78f, dy = py + 0.78f;
        return dx * dx + dy * dy < 0.12f * 0.12f;
    };
    // Guard and pommel are tested first because they overlap the others: the guard hides the joint
    // of blade and grip, the pommel the grip's end.
    if (guard(x, y) || pommel(x, y)) return Color::Hex(0xf0b429);
    if (grip(x, y)) return Color::Hex(0x7a4a22);
    if (blade(x, y)) {
        // The edge on one side of the ridge catches the light.
        return (x - y) > 0.f ? Color::Hex(0xf4f8fb) : Color::Hex(0xb9c6d2);
    }
    auto any = [&](float px, float py) {
        return blade(px, py) || guard(px, py) || grip(px, py) || pommel(px, py);
    };
    if (any(x - kShadowOffset, y + kShadowOffset)) return kShadow;
    return Color::Clear();
}

Color Heart(float x, float y) {
    if (InHeart(x, y)) {
        // A highlight on the upper left lobe.
        const float hx = x + 0.38f, hy = y - 0.3f;
        return hx * hx + hy * hy < 0.16f * 0.16f ? Color::Hex(0xffc2cc) : Color::Hex(0xf03a5a);
    }
    // The heart itself was handled above, so only the shadow or clear can come back and the face
    // colour passed here is never seen. GoldChest does the same.
    return WithShadow(x, y, InHeart, Color::Clear());
}

Color Bolt(float x, float y) {
    auto bolt = [](float px, float py) {
        return InPolygon(px, py,
                         {{0.3f, 0.95f},
                          {-0.5f, -0.08f},
                          {-0.02f, -0.08f},
                          {-0.3f, -0.95f},
                          {0.55f, 0.15f},
                          {0.06f, 0.15f}});
    };
    // The blend runs over the bolt's height, from 0 at y = 0.95 to 1 at y = -0.95. It is worked
    // out for points outside the bolt too, where WithShadow drops it.
    return WithShadow(x, y, bolt,
                      Color::Lerp(Color::Hex(0xffe066), Color::Hex(0xffa41b), (0.95f - y) / 1.9f));
}

// A gold chest: a body with a lid band and a clasp.
Color GoldChest(float x, float y) {
    auto body = [](float px, float py) { return std::fabs(px) <= 0.72f && py >= -0.62f && py <= 0.5f; };
    if (body(x, y)) {
        const bool rim = std::fabs(x) > 0.62f || y < -0.52f || y > 0.4f;
        const bool lidLine = std::fabs(y - 0.12f) < 0.05f;
        const bool clasp = std::fabs(x) < 0.12f && y > -0.12f && y < 0.2f;
        // The clasp reaches from y = -0.12 to 0.2, across the lid line at 0.07 to 0.17, so it must
        // be tested before it.
        if (clasp) return Color::Hex(0x7a4a22);
        if (rim || lidLine) return Color::Hex(0xb7791f);
        // 1.12 is the body's height, from -0.62 to 0.5, so the blend goes from 0 at the top to 1
        // at the bottom.
        return Color::Lerp(Color::Hex(0xffe58a), Color::Hex(0xf2b705), (0.5f - y) / 1.12f);
    }
    return WithShadow(x, y, body, Color::Clear());
}

// Each kind needs its own key, or two kinds would ask for the same picture. The keys must stay
// literals, since Draw holds on to the pointer.
const char* KeyOf(Ability::Special special) {
    switch (special) {
        case Ability::Special::Shoot:
            return "AbilityIcon_Shoot";
        case Ability::Special::Throw:
            return "AbilityIcon_Throw";
        case Ability::Special::Damage:
            return "AbilityIcon_Damage";
        case Ability::Special::Health:
            return "AbilityIcon_Health";
        case Ability::Special::Speed:
            return "AbilityIcon_Speed";
        case Ability::Special::GoldBox:
            return "AbilityIcon_GoldBox";
        case Ability::Special::None:
            break;
    }
    return "AbilityIcon_None";
}

Paint PaintOf(Ability::Special special) {
    switch (special) {
        case Ability::Special::Shoot:
            return Ball;
        case Ability::Special::Throw:
            return Dash;
        case Ability::Special::Damage:
            return Sword;
        case Ability::Special::Health:
            return Heart;
        case Ability::Special::Speed:
            return Bolt;
        case Ability::Special::GoldBox:
            return GoldChest;
        case Ability::Special::None:
            break;
    }
    // None gets a painter too, so Icon can treat it like the other kinds.
    return [](float, float) { return Color::Clear(); };
}

}  // namespace

SpriteRef Icon(Ability::Special special) {
    const char* key = KeyOf(special);
    // The builder only sets up a deferred texture, so asking for an icon does not paint it.
    const TextureHandle& texture =
        SharedLooks::Current().Texture(key, [special, key] { return Draw(key, PaintOf(special)); });
    return MakeSprite(key, texture);
}

Color Tint(Ability::Special special) {
    switch (special) {
        case Ability::Special::Shoot:
        case Ability::Special::Throw:
            return Color::Hex(0x7b3fd1);  // the active abilities are purple
        case Ability::Special::Damage:
        case Ability::Special::Health:
            return Color::Hex(0xe8a317);
        case Ability::Special::Speed:
        case Ability::Special::GoldBox:
            return Color::Hex(0x2f7fe0);
        case Ability::Special::None:
            break;
    }
    return Color::Clear();
}

}  // namespace AbilityIcons
