/*
 * Builds the upgrade panel in code and keeps its small moving parts running. Each of three cards
 * gets a picture, a level badge, a level bar and a purchase area in which the coin, video and
 * maximum widgets overlap. The builder hands these references to the PowerUp component, which
 * decides what is visible, and wires the buttons' clicks back to it. Icons are white masks painted
 * from simple shape tests, cached and tinted by the images that use them. Separate components draw
 * the particles, fill the bar, pulse the marker and shrink pressed buttons frame by frame.
 */
#include "abilities/UpgradePanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "abilities/AnimateBoostBooton.h"
#include "abilities/PowerUp.h"
#include "core/GameData.h"
#include "platform/anim/Animator.h"
#include "platform/render/PaintedSprites.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureGenerator.h"
#include "platform/sdk/HouseAdView.h"
#include "platform/ui/UI.h"

namespace {

// ---------------------------------------------------------------- pictures

// White shapes on clear, tinted by the images that show them.
enum class Icon { Play, Blade, Hilt, Boot, BootTrim, Pill, Star, Spark };

struct IconSize {
    int width, height;
};

// The 170 by 68 level badge has the same 2.5 to 1 ratio as 200 by 80, so the pill's round ends
// stay round on it.
IconSize SizeOf(Icon icon) {
    // The pill is drawn at the proportions of the badges and bars that show it.
    return icon == Icon::Pill ? IconSize{200, 80} : IconSize{128, 128};
}

// Tests the point against the three edges in turn. Equal signs mean it is inside, and accepting
// both signs makes the order of the corners irrelevant; a point on an edge gives 0 and counts as
// inside.
bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto side = [](float ox, float oy, float dx, float dy, float px, float py) {
        // The cross product of the edge and the line to the point: positive on one side of the
        // edge, negative on the other.
        return (dx - ox) * (py - oy) - (dy - oy) * (px - ox);
    };
    const float s1 = side(ax, ay, bx, by, x, y), s2 = side(bx, by, cx, cy, x, y),
                s3 = side(cx, cy, ax, ay, x, y);
    return (s1 >= 0.f && s2 >= 0.f && s3 >= 0.f) || (s1 <= 0.f && s2 <= 0.f && s3 <= 0.f);
}

bool InBox(float u, float v, float u0, float v0, float u1, float v1) {
    return u >= u0 && u <= u1 && v >= v0 && v <= v1;
}

// Works in fractions of the picture, so the disc is round only on a square one. The icons that use
// it are all 128 by 128.
bool InDisc(float u, float v, float cu, float cv, float r) {
    return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

// Whether a point (in pixels of a w x h picture, y up) lies inside the icon.
bool Inside(Icon icon, float x, float y, float w, float h) {
    // Most shapes are laid out in fractions from 0 to 1, with v growing upwards; the pill alone
    // keeps to pixels because its picture is not square.
    const float u = x / w, v = y / h;
    switch (icon) {
        case Icon::Play:
            return InTriangle(u, v, 0.3f, 0.16f, 0.3f, 0.84f, 0.86f, 0.5f);
        case Icon::Blade:
            // Drawn upright; the images turn it.
            return InBox(u, v, 0.415f, 0.33f, 0.585f, 0.8f) ||
                   InTriangle(u, v, 0.415f, 0.8f, 0.585f, 0.8f, 0.5f, 0.97f);
        case Icon::Hilt:
            return InBox(u, v, 0.27f, 0.26f, 0.73f, 0.33f) || InDisc(u, v, 0.27f, 0.295f, 0.035f) ||
                   InDisc(u, v, 0.73f, 0.295f, 0.035f) || InBox(u, v, 0.455f, 0.1f, 0.545f, 0.26f) ||
                   InDisc(u, v, 0.5f, 0.08f, 0.065f);
        case Icon::Boot:
            // The toe disc would reach down to 0.3 - 0.14 = 0.16, so it is cut at 0.17 to stay
            // flush with the foot and the sole drawn as trim.
            return InBox(u, v, 0.36f, 0.38f, 0.62f, 0.84f) || InBox(u, v, 0.36f, 0.17f, 0.74f, 0.44f) ||
                   (InDisc(u, v, 0.74f, 0.3f, 0.14f) && v >= 0.17f);
        case Icon::BootTrim:
            return InBox(u, v, 0.32f, 0.08f, 0.86f, 0.17f) || InDisc(u, v, 0.86f, 0.125f, 0.045f) ||
                   InBox(u, v, 0.33f, 0.8f, 0.65f, 0.9f);
        case Icon::Pill: {
            // Measures the distance to the nearest point of a centre line. At 200 by 80 that line
            // runs from x 40 to 160 and the radius is 38.4, which leaves 1.6 pixels clear at the
            // border for smooth edges.
            const float r = h * 0.48f, cy = h * 0.5f;
            const float cx = std::clamp(x, h * 0.5f, w - h * 0.5f);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        }
        case Icon::Star: {
            // Five points: inside the ten-cornered outline, by the crossings of a ray to the right.
            const float px = u * 2.f - 1.f, py = v * 2.f - 1.f;
            float cornersX[10], cornersY[10];
            // Corners are 36 degrees apart, starting straight up, and alternate between the tip
            // radius 0.95 and the notch radius 0.42. The small downward shift puts the top tip at
            // 0.91.
            for (int i = 0; i < 10; ++i) {
                const float a = Mathf::PI * 0.5f + static_cast<float>(i) * Mathf::PI / 5.f;
                const float r = i % 2 == 0 ? 0.95f : 0.42f;
                cornersX[i] = r * std::cos(a);
                cornersY[i] = r * std::sin(a) - 0.04f;
            }
            bool in = false;
            // j trails i and starts at 9, which closes the outline. Each edge crossed to the right
            // of the point flips the result, so an odd number means inside. The height test comes
            // first and rules out level edges, so the division never meets a zero.
            for (int i = 0, j = 9; i < 10; j = i++)
                if ((cornersY[i] > py) != (cornersY[j] > py) &&
                    px < (cornersX[j] - cornersX[i]) * (py - cornersY[i]) / (cornersY[j] - cornersY[i]) +
                             cornersX[i])
                    in = !in;
            return in;
        }
        case Icon::Spark: {
            // Four thin points: the glint of something new.
            const float px = std::fabs(u * 2.f - 1.f), py = std::fabs(v * 2.f - 1.f);
            // On an axis the tips reach 0.95 squared, about 0.9, while on the diagonal the shape
            // ends near 0.23 in both directions; that makes the points thin.
            return std::sqrt(px) + std::sqrt(py) <= 0.95f;
        }
    }
    return false;
}

// Declared ahead because the deferred painter below names it before its definition.
TextureHandle PaintIcon(Icon icon, IconSize size);

SpriteRef IconSprite(Icon icon) {
    // One for the run, painted when first drawn, as every picture painted in code is.
    return PaintedSprites::Get("upgrade/icon/" + std::to_string(static_cast<int>(icon)), [icon] {
        // The size is copied into the inner painter along with the icon, since that painter may
        // run after this function has returned.
        const IconSize size = SizeOf(icon);
        return MakeSprite("UpgradeIcon", Texture2D::Deferred("UpgradeIcon", size.width, size.height,
                                                             [icon, size] { return PaintIcon(icon, size); }));
    });
}

// Paints a coverage mask: each pixel is tested at 16 points, and the share that falls inside
// becomes its alpha. The points sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes.
TextureHandle PaintIcon(Icon icon, IconSize size) {
    TextureHandle texture = Texture2D::Create("UpgradeIcon", size.width, size.height);
    TexturePixels* px = Texture2D::PixelsOf(texture);
    constexpr int kSamples = 4;  // per pixel and axis: smooth edges
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    inside += Inside(icon, static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                     static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples, w, h)
                                  ? 1
                                  : 0;
            // With 8 of 16 points inside, alpha is 0.5. The colour itself stays white up to the
            // edge, so a tint is not darkened there.
            px->SetPixel(x, y, Color(1.f, 1.f, 1.f, static_cast<float>(inside) / (kSamples * kSamples)));
        }
    // Raised once after the last pixel, so the finished picture counts as a single change.
    ++px->version;
    return texture;
}

SpriteRef CircleSprite() {
    return MakeSprite("Circle", TextureGenerator::Shape(SpriteShape::Circle, 128));
}

// ---------------------------------------------------------------- layout helpers

RectTransform* Element(const char* name, Transform& parent) {
    return RectTransform::Of(*GameObject::Create(name, &parent));
}

// Pinned at `anchor` of the parent, its pivot there plus `at`, of a fixed size.
RectTransform* Placed(const char* name, Transform& parent, Vector2 anchor, Vector2 at, Vector2 size,
                      Vector2 pivot = {0.5f, 0.5f}) {
    RectTransform* rt = Element(name, parent);
    // With both anchors on one point the size delta is the element's full size, independent of the
    // parent's.
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

// Covering the part of the parent between two fractions of it.
RectTransform* Spanning(const char* name, Transform& parent, Vector2 min, Vector2 max) {
    RectTransform* rt = Element(name, parent);
    rt->SetAnchors(min, max);
    // A zero size delta and position put the edges exactly on the anchors. Callers may still move
    // the edges afterwards through the offsets.
    rt->SetSizeDelta({0.f, 0.f});
    rt->SetAnchoredPosition({0.f, 0.f});
    return rt;
}

RectTransform* Stretched(const char* name, Transform& parent) {
    return Spanning(name, parent, {0.f, 0.f}, {1.f, 1.f});
}

// Stretched, with the edges moved in by `min` (left, bottom) and `max` (right, top).
RectTransform* Inset(const char* name, Transform& parent, Vector2 min, Vector2 max) {
    RectTransform* rt = Stretched(name, parent);
    rt->SetOffsetMin(min);
    // The offset counts outwards from the top right anchor, so the inward amount given by the
    // caller is negated.
    rt->SetOffsetMax(-max);
    return rt;
}

// Across the parent between `left` from its left edge and `right` from its right, `height` tall
// and centred `y` above its middle: it widens and narrows with the parent.
RectTransform* Across(const char* name, Transform& parent, float left, float right, float y, float height) {
    RectTransform* rt = Element(name, parent);
    rt->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
    // Both vertical anchors lie on the parent's middle, so these offsets set the height as well: y
    // 46 and height 72 give edges at 10 and 82.
    rt->SetOffsetMin({left, y - height * 0.5f});
    rt->SetOffsetMax({-right, y + height * 0.5f});
    return rt;
}

// Pictures ignore taps unless asked otherwise; an icon lying over a button would otherwise catch
// the press meant for it.
Image* Paint(RectTransform* rt, Color color, SpriteRef sprite = nullptr, bool takesTaps = false) {
    auto* image = rt->gameObject().AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    image->raycastTarget = takesTaps;
    return image;
}

Text* Write(RectTransform* rt, const std::string& words, int fontSize, Color color, bool bold = true,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto* text = rt->gameObject().AddComponent<Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    text->alignment = alignment;
    text->color = color;
    // Labels lie on top of the buttons and must let the taps through.
    text->raycastTarget = false;
    return text;
}

void Rounded(RectTransform* rt, Color color, float radius) {
    rt->gameObject().AddComponent<RoundedFill>()->Build(color, radius, false);
}

// Fills in the values for both the punch and the shake, while the style picks the motion. A caller
// may still change single values afterwards, as the level badge does.
Animator* PopAnimator(GameObject& obj, Animator::PlayStyle style) {
    auto* animator = obj.AddComponent<Animator>();
    animator->playStyle = style;
    animator->playDuration = 0.28f;
    animator->playPunch = 0.14f;
    animator->shakeDuration = 0.45f;
    animator->shakeDistance = 22.f;
    animator->shakeFrequency = 9.f;
    return animator;
}

// ---------------------------------------------------------------- palette

constexpr Color kCardBorder = Color::Hex(0x4A5F96);
constexpr Color kCardFace = Color::Hex(0x1F2B4D, 0.96f);
constexpr Color kCaption = Color::Hex(0xAFC0E8);
constexpr Color kBarBack = Color::Hex(0x101832);
constexpr Color kCoinFace = Color::Hex(0x35C759);
constexpr Color kCoinShade = Color::Hex(0x1E8A3A);
constexpr Color kVideoFace = Color::Hex(0x8A5CFF);
constexpr Color kVideoShade = Color::Hex(0x5A33C9);
constexpr Color kGold = Color::Hex(0xFFC531);
constexpr Color kGoldRim = Color::Hex(0xE09B00);
constexpr Color kGoldInk = Color::Hex(0x6B4100);
constexpr Color kAlert = Color::Hex(0xFF3B4E);

// The purchase at a row's right end, and the room the name and caption leave it.
constexpr float kBuyWidth = 300.f;
// Counted into the right limit of the texts as well, so widening the purchase area narrows them
// instead of overlapping them.
constexpr float kBuyMargin = 24.f;

// What differs between the cards. The tile colour is used again for the level bar's fill and as
// one of the sparkle colours.
struct RowStyle {
    const char* name;
    const char* title;
    const char* caption;
    Color tile, tileShade;
    UpgradeLevelBar::Stat stat;
};

// The order is binding: the row index also picks the picture, the PowerUp record and the methods
// called on a click. Moving an entry here means changing those places too.
constexpr RowStyle kRows[3] = {
    {"Damage", "DAMAGE", "+1 damage a hit", Color::Hex(0xFF7A45), Color::Hex(0xC44A1A),
     UpgradeLevelBar::Stat::Damage},
    {"Health", "HEALTH", "+1 health", Color::Hex(0xFF4D6D), Color::Hex(0xBF2646),
     UpgradeLevelBar::Stat::Health},
    {"Speed", "SPEED", "+1% speed", Color::Hex(0x33B5FF), Color::Hex(0x1A7CC2), UpgradeLevelBar::Stat::Speed},
};

// ---------------------------------------------------------------- icons of the stats

void DrawSword(Transform& square) {
    // The holder is turned rather than the two parts, so blade and hilt stay aligned. They are
    // separate pictures because a white mask can take just one tint.
    RectTransform* turned = Inset("Sword", square, Vector2(10.f), Vector2(10.f));
    turned->transform().SetLocalEulerAngles({0.f, 0.f, -45.f});
    Paint(Stretched("Blade", turned->transform()), Color::Hex(0xF1F6FF), IconSprite(Icon::Blade));
    Paint(Stretched("Hilt", turned->transform()), kGold, IconSprite(Icon::Hilt));
}

void DrawHeart(Transform& square) {
    // The glint below covers 0.14 of the square in both directions, which keeps its circle round.
    Paint(Inset("Heart", square, Vector2(14.f), Vector2(14.f)), Color::Hex(0xFFF1F4),
          MakeSprite("Heart", TextureGenerator::Shape(SpriteShape::Heart, 128)));
    Paint(Spanning("Glint", square, {0.27f, 0.58f}, {0.41f, 0.72f}), Color::Hex(0xFF4D6D, 0.55f),
          CircleSprite());
}

void DrawBoot(Transform& square) {
    // The left edge is moved in by 22 and the right one not at all, which shifts the boot right
    // and leaves room for the lines behind it.
    RectTransform* boot = Inset("Boot", square, {22.f, 8.f}, {0.f, 8.f});
    Paint(Stretched("Body", boot->transform()), Color::Hex(0xF4FAFF), IconSprite(Icon::Boot));
    Paint(Stretched("Trim", boot->transform()), kGold, IconSprite(Icon::BootTrim));
    // Speed lines trailing behind it.
    const float lines[3][3] = {{0.06f, 0.66f, 0.3f}, {0.02f, 0.52f, 0.3f}, {0.08f, 0.38f, 0.26f}};
    // Each entry holds the left end, the middle height and the right end as fractions. A height of
    // 0.66 gives a line from 0.625 to 0.695.
    for (const auto& l : lines)
        Paint(Spanning("Line", square, {l[0], l[1] - 0.035f}, {l[2], l[1] + 0.035f}),
              Color::Hex(0xF4FAFF, 0.85f), IconSprite(Icon::Pill));
}

// ---------------------------------------------------------------- one row

struct RowParts {
    // Copied whole into the PowerUp component; the pointers after it are needed just for wiring
    // the clicks and the attention animation.
    ButtonPowerUp record;
    Button* coin = nullptr;
    Button* video = nullptr;
    Animator* coinAnimator = nullptr;
    Animator* videoAnimator = nullptr;
};

// Creates one card and returns its references with the purchase widgets hidden. Later siblings are
// drawn over earlier ones, so the order of creation is also the order of the layers.
RowParts BuildRow(Transform& panel, int index, const RowStyle& style) {
    RowParts parts;
    ButtonPowerUp& rec = parts.record;
    // Rows are counted from the top: index 1 spans the heights from 1/3 to 2/3 of the panel.
    const float top = 1.f - static_cast<float>(index) / 3.f,
                bottom = 1.f - static_cast<float>(index + 1) / 3.f;
    RectTransform* row = Spanning(style.name, panel, {0.f, bottom}, {1.f, top});
    // Pulling in both edges by 12 leaves a gap of 24 between neighbouring cards.
    row->SetOffsetMin({0.f, 12.f});
    row->SetOffsetMax({0.f, -12.f});
    // The whole card shakes when coins are short.
    RectTransform* card = Stretched("Card", row->transform());
    Animator* shake = PopAnimator(row->gameObject(), Animator::PlayStyle::Shake);
    // The animator sits on the row but moves the card inside it, so the row's own place in the
    // layout stays fixed.
    shake->model = &card->gameObject();
    rec.animError = shake;
    Rounded(Stretched("Border", card->transform()), kCardBorder, 44.f);
    // Five pixels smaller on each side than the border behind it, which leaves that much of the
    // border visible as a rim.
    Rounded(Inset("Face", card->transform(), Vector2(5.f), Vector2(5.f)), kCardFace, 40.f);
    Transform& c = card->transform();

    // The stat's picture on a coloured tile, its level badge across the tile's foot.
    RectTransform* tile = Placed("Tile", c, {0.f, 0.5f}, {30.f, 16.f}, {184.f, 184.f}, {0.f, 0.5f});
    Rounded(Stretched("Edge", tile->transform()), style.tileShade, 38.f);
    // The face ends 10 pixels above the tile's foot, and the darker edge showing there gives the
    // tile its thickness.
    RectTransform* tileFace = Inset("Face", tile->transform(), {0.f, 10.f}, {0.f, 0.f});
    Rounded(tileFace, style.tile, 38.f);
    RectTransform* art = Inset("Icon", tileFace->transform(), Vector2(22.f), Vector2(22.f));
    if (index == 0) DrawSword(art->transform());
    if (index == 1) DrawHeart(art->transform());
    if (index == 2) DrawBoot(art->transform());

    RectTransform* badge = Placed("LevelBadge", tile->transform(), {0.5f, 0.f}, {0.f, -6.f}, {170.f, 68.f});
    // The starting colour equals the panel's standard one; PowerUp switches to its coin colour
    // when the row can be bought for coins.
    rec.back_level = Paint(badge, Color::Hex(0x5A6B8C), IconSprite(Icon::Pill));
    Animator* badgePop = PopAnimator(badge->gameObject(), Animator::PlayStyle::Punch);
    // Stronger and slower than the shared punch, because this one marks a completed upgrade.
    badgePop->playPunch = 0.35f;
    badgePop->playDuration = 0.4f;
    Write(Placed("Lv", badge->transform(), {0.5f, 0.5f}, {-38.f, 0.f}, {60.f, 60.f}), "LV", 28,
          Color::Hex(0xFFFFFF, 0.85f));
    // The text is a placeholder until PowerUp draws the row and writes the shown level.
    rec.level = Write(Placed("Level", badge->transform(), {0.5f, 0.5f}, {22.f, 2.f}, {90.f, 64.f}), "1", 46,
                      Color::White());
    rec.level->outlineWidth = 2.f;
    rec.level->outlineColor = Color::Hex(0x000000, 0.35f);

    // The name, what a level gives, and the level bar, between the tile and the purchase.
    constexpr float kTextLeft = 244.f, kTextRight = kBuyMargin + kBuyWidth + 16.f;
    // The right limit is 24 + 300 + 16 = 340, so on a card 900 wide the title gets 900 - 244 - 340
    // = 316.
    Text* title = Write(Across("Title", c, kTextLeft, kTextRight, 46.f, 72.f), style.title, 56,
                        Color::White(), true, TextAnchor::MiddleLeft);
    title->outlineWidth = 2.f;
    title->outlineColor = Color::Hex(0x000000, 0.3f);
    Write(Across("Caption", c, kTextLeft + 2.f, kTextRight, -8.f, 50.f), style.caption, 34, kCaption, false,
          TextAnchor::MiddleLeft);
    RectTransform* bar = Across("LevelBar", c, kTextLeft + 2.f, kTextRight + 10.f, -62.f, 30.f);
    Paint(bar, kBarBack, IconSprite(Icon::Pill));
    Image* fill = Paint(Inset("Fill", bar->transform(), Vector2(4.f), Vector2(4.f)), style.tile,
                        IconSprite(Icon::Pill));
    // A horizontal fill that starts at the left lets the bar component work with a single
    // fraction, without resizing the picture.
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillOrigin = static_cast<int>(OriginHorizontal::Left);
    auto* barLevel = bar->gameObject().AddComponent<UpgradeLevelBar>();
    barLevel->stat = style.stat;
    barLevel->fill = fill;

    // The purchase: for coins, for a video, or the maximum reached.
    RectTransform* buy = Placed("Buy", c, {1.f, 0.5f}, {-kBuyMargin, 4.f}, {kBuyWidth, 164.f}, {1.f, 0.5f});
    // The coin button, the video button and the maximum badge all cover this same area, so PowerUp
    // hides them all before it shows one.
    UpgradePanel::ChunkyButton coin =
        UpgradePanel::MakeChunkyButton("Coin", buy->transform(), kCoinFace, kCoinShade);
    UpgradePanel::DrawCoin(*coin.face, {-86.f, 2.f}, 72.f);
    // Shows a zero until PowerUp writes the price, and turns red when the coins do not reach it.
    rec.value =
        Write(Placed("Value", *coin.face, {0.5f, 0.5f}, {36.f, 2.f}, {190.f, 90.f}), "0", 62, Color::White());
    rec.value->outlineWidth = 3.f;
    rec.value->outlineColor = Color::Hex(0x0B5A22, 0.8f);
    rec.coin = coin.root;
    parts.coin = coin.button;
    parts.coinAnimator = coin.animator;

    UpgradePanel::ChunkyButton video =
        UpgradePanel::MakeChunkyButton("Video", buy->transform(), kVideoFace, kVideoShade);
    RectTransform* play = Placed("PlayIcon", *video.face, {0.5f, 0.5f}, {-88.f, 2.f}, {76.f, 76.f});
    Paint(play, Color::White(), CircleSprite());
    // Tinted like the button's face, so the triangle looks cut out of the white disc.
    Paint(Inset("Triangle", play->transform(), Vector2(18.f), Vector2(18.f)), kVideoFace,
          IconSprite(Icon::Play));
    Text* free = Write(Placed("Free", *video.face, {0.5f, 0.5f}, {40.f, 2.f}, {190.f, 90.f}), "FREE", 54,
                       Color::White());
    free->outlineWidth = 3.f;
    free->outlineColor = Color::Hex(0x3A1C99, 0.8f);
    rec.video = video.root;
    parts.video = video.button;
    parts.videoAnimator = video.animator;

    // Has no Button component, and its pictures and label ignore taps, so a maxed stat offers
    // nothing to press.
    RectTransform* max = Stretched("Max", buy->transform());
    RectTransform* maxPill = Inset("Pill", max->transform(), {0.f, 22.f}, {0.f, 22.f});
    Paint(maxPill, kGoldRim, IconSprite(Icon::Pill));
    Paint(Inset("Face", maxPill->transform(), Vector2(6.f), Vector2(6.f)), kGold, IconSprite(Icon::Pill));
    Paint(Placed("Star", maxPill->transform(), {0.f, 0.5f}, {62.f, 2.f}, {70.f, 70.f}), Color::White(),
          IconSprite(Icon::Star));
    Write(Placed("Label", maxPill->transform(), {0.5f, 0.5f}, {28.f, 2.f}, {220.f, 90.f}), "MAX", 64,
          kGoldInk);
    rec.max = &max->gameObject();

    // The can-buy marker at the coin button's corner.
    RectTransform* dot = Placed("Indicator", buy->transform(), {1.f, 1.f}, {-4.f, -2.f}, {58.f, 58.f});
    // The marker is created after the purchase widgets and so lies over the corner of the coin
    // button.
    auto* pulse = dot->gameObject().AddComponent<Pulse>();
    pulse->amount = 0.12f;
    pulse->perSecond = 1.6f;
    Paint(Stretched("Ring", dot->transform()), Color::White(), CircleSprite());
    Paint(Inset("Dot", dot->transform(), Vector2(6.f), Vector2(6.f)), kAlert, CircleSprite());
    Write(Stretched("Mark", dot->transform()), "!", 40, Color::White());
    rec.indicator = &dot->gameObject();

    // Sparkles out of the badge on an upgrade, drawn by the canvas over the rest of the card.
    RectTransform* burst = Placed("Effect", c, {0.f, 0.5f}, {30.f + 92.f, 16.f - 92.f - 6.f}, {10.f, 10.f});
    // The burst starts at the badge's centre: 30 + 92 is the middle of the 184 wide tile, and 16 -
    // 92 - 6 is the tile's foot lowered by the badge's offset.
    burst->gameObject().layer = UpgradePanel::InterfaceLayer;
    auto* ps = burst->gameObject().AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.6f;
    ps->startLifetime = 0.7f;
    ps->startSpeed = 950.f;
    ps->startSize = 46.f;
    ps->gravityModifier = 150.f;
    ps->maxParticles = 24;
    // No steady stream: the 22 particles come in a single burst at time 0, which fits under the
    // limit of 24.
    ps->emission.rateOverTime = 0.f;
    ps->emission.bursts = {ParticleBurst{0.f, 22}};
    ps->shape.angle = 55.f;
    ps->shape.radius = 40.f;
    auto* images = burst->gameObject().AddComponent<ParticleImages>();
    images->system = ps;
    // The component that draws the sparks also punches the badge, so the two start together.
    images->punch = badgePop;
    images->palette = {kGold, Color::White(), style.tile, Color::Hex(0xFFF1B8)};
    // One image for each particle the system may hold, created up front so that none has to be
    // made during play.
    for (int i = 0; i < ps->maxParticles; ++i) {
        RectTransform* spark = Placed("Spark", burst->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {30.f, 30.f});
        images->pool.emplace_back(Paint(spark, Color::White(), IconSprite(Icon::Spark)));
        spark->gameObject().SetActive(false);
    }
    rec.effect = ps;

    // All four start hidden; PowerUp's first redraw chooses what the row shows.
    coin.root->SetActive(false);
    video.root->SetActive(false);
    max->gameObject().SetActive(false);
    dot->gameObject().SetActive(false);
    return parts;
}

}  // namespace

// ---------------------------------------------------------------- the panel

namespace UpgradePanel {

void DrawCoin(Transform& parent, Vector2 at, float size) {
    RectTransform* coin = Placed("CoinIcon", parent, {0.5f, 0.5f}, at, {size, size});
    Paint(Stretched("Rim", coin->transform()), kGoldRim, CircleSprite());
    // The inset grows with the coin, so the rim keeps its proportion: a size of 72 leaves about 8
    // pixels.
    Paint(Inset("Face", coin->transform(), Vector2(size * 0.11f), Vector2(size * 0.11f)), kGold,
          CircleSprite());
    Paint(Spanning("Shine", coin->transform(), {0.27f, 0.52f}, {0.47f, 0.72f}), Color::Hex(0xFFF1B8),
          CircleSprite());
}

// The root takes the taps and carries the punch animator, while the visible parts hang on a body
// below it. Returns the face as the parent for the caller's icon and label.
ChunkyButton MakeChunkyButton(const char* name, Transform& parent, Color face, Color shade, float radius) {
    RectTransform* rt = Stretched(name, parent);
    // Fully transparent, yet the one graphic here that accepts taps, so the whole rectangle can be
    // pressed.
    Image* hit = Paint(rt, Color(1.f, 1.f, 1.f, 0.f), nullptr, true);
    auto* button = rt->gameObject().AddComponent<Button>();
    button->targetGraphic = hit;
    Animator* animator = PopAnimator(rt->gameObject(), Animator::PlayStyle::Punch);
    RectTransform* body = Stretched("Body", rt->transform());
    // Scales the body alone, so the area that takes the tap does not shrink under the finger.
    auto* press = body->gameObject().AddComponent<PressLook>();
    press->control = button;
    Rounded(Stretched("Edge", body->transform()), shade, radius);
    RectTransform* top = Inset("Face", body->transform(), {0.f, 12.f}, {0.f, 0.f});
    Rounded(top, face, radius);
    // A soft highlight across the top of the face.
    RectTransform* gloss = Spanning("Gloss", top->transform(), {0.f, 0.56f}, {1.f, 1.f});
    gloss->SetOffsetMin({16.f, 0.f});
    gloss->SetOffsetMax({-16.f, -9.f});
    // The highlight's corners follow the button's: radius 38 gives 22, while a small radius of 20
    // stops at the lower limit of 6.
    Rounded(gloss, Color(1.f, 1.f, 1.f, 0.18f), std::clamp(radius - 16.f, 6.f, 26.f));
    // Registered while the button is being made, ahead of the purchase listener added by the
    // panel. The reference is checked again at each click.
    button->onClick.AddListener([a = Ref<Animator>(animator)] {
        if (a) a->SetTrigger("Play");
    });
    return {&rt->gameObject(), button, animator, &top->transform()};
}

// Creates the panel under the parent and returns the handles to it. The PowerUp component exists
// before the rows, because their records and listeners are attached to it.
View Build(Transform& parent) {
    View view;
    RectTransform* panel = Stretched("PowerUpPanel", parent);
    view.panel = &panel->gameObject();
    auto* power = panel->gameObject().AddComponent<PowerUp>();
    power->colorBuyCoins = Color::Hex(0x2DBE55);
    power->colorStandart = Color::Hex(0x5A6B8C);
    auto* boost = panel->gameObject().AddComponent<AnimateBoostBooton>();
    view.powerUp = power;
    view.animateBoostBooton = boost;

    // The listeners hold this checked reference rather than the raw pointer, so a click after the
    // component is gone does nothing.
    Ref<PowerUp> self(power);
    for (int i = 0; i < 3; ++i) {
        RowParts row = BuildRow(panel->transform(), i, kRows[i]);
        ButtonPowerUp& target = i == 0   ? power->buttonDamageUps
                                : i == 1 ? power->buttonHealthUps
                                         : power->buttonSpeedUps;
        // Until this copy is made PowerUp's rows are empty references, which its drawing code
        // skips.
        target = row.record;
        view.coinButtons[i] = row.coin;
        view.videoButtons[i] = row.video;
        // The coin and the video button of each row are both listed, which makes six animators in
        // all, whichever of them are visible.
        boost->animators.emplace_back(row.coinAnimator);
        boost->animators.emplace_back(row.videoAnimator);
        // The index is captured by value, so each listener keeps its own row after the loop has
        // moved on.
        row.coin->onClick.AddListener([self, i] {
            if (!self) return;
            if (i == 0) self->UpDamageCoin();
            if (i == 1) self->UpHealthCoin();
            if (i == 2) self->UpSpeedCoin();
        });
        row.video->onClick.AddListener([self, i] {
            if (!self) return;
            if (i == 0) self->UpDamageVideo();
            if (i == 1) self->UpHealthVideo();
            if (i == 2) self->UpSpeedVideo();
        });
    }
    return view;
}

}  // namespace UpgradePanel

// ---------------------------------------------------------------- the panel's pieces

void ParticleImages::LateUpdate() {
    ParticleSystem* ps = system.get();
    // Limited by the pool as well, so a system holding more particles than there are images cannot
    // run past its end.
    const int count = ps ? std::min(ps->particleCount(), static_cast<int>(pool.size())) : 0;
    const float time = ps ? ps->time() : 0.f;
    // A new burst shows either as particles after none, or as a clock that jumps back, say from
    // 0.4 to 0.02, when an effect is restarted while its sparks are still flying.
    if (count > 0 && (lastCount_ == 0 || time < lastTime_) && punch) punch->SetTrigger("Play");
    // Stored after the test, which needs the values of the previous frame.
    lastCount_ = count;
    lastTime_ = time;
    for (int i = 0; i < static_cast<int>(pool.size()); ++i) {
        Image* image = pool[static_cast<size_t>(i)].get();
        if (!image) continue;
        GameObject& obj = image->gameObject();
        // Images beyond the live particles are hidden and kept for the next burst.
        if (i >= count) {
            if (obj.activeSelf()) obj.SetActive(false);
            continue;
        }
        const Particle& p = ps->particles()[static_cast<size_t>(i)];
        if (!obj.activeSelf()) obj.SetActive(true);
        RectTransform& rt = image->rectTransform();
        // Particle units are taken as interface pixels, measured from the centre of the burst.
        rt.SetAnchoredPosition({p.position.x, p.position.y});
        rt.SetSizeDelta(Vector2(std::max(p.size, 0.f)));
        // Colours go round by index, so with four in the palette particle 4 takes the first one
        // again. An empty palette leaves the particle's own colour.
        Color color = palette.empty() ? p.color : palette[static_cast<size_t>(i) % palette.size()];
        // The last half of a life fades out.
        if (p.startLifetime > 0.f) color.a *= Mathf::Clamp01(p.remainingLifetime / (p.startLifetime * 0.5f));
        // For a life of 0.7 seconds alpha stays whole until 0.35 seconds remain and is down to
        // half at 0.175.
        image->color = color;
    }
}

// Reads the saved level each frame, so an upgrade or a change of monster shows without a call from
// PowerUp.
void UpgradeLevelBar::LateUpdate() {
    if (!fill) return;
    const GameData& gd = *GameData::ins;
    if (gd.selectUnit < 0 || gd.selectUnit >= static_cast<int32_t>(gd.playerUnits.size())) return;
    const PlayerUnit& u = gd.playerUnits[static_cast<size_t>(gd.selectUnit)];
    const int32_t stored = stat == Stat::Damage   ? u.damage_level
                           : stat == Stat::Health ? u.health_level
                                                  : u.speed_level;
    // Uses the shown level: stored 0 fills 1/20 of the bar, and stored 19 fills it completely.
    fill->SetFillAmount(static_cast<float>(stored + 1) / static_cast<float>(PowerUp::MaxShownLevel));
}

void Pulse::Update() {
    // With amount 0.12 and 1.6 a second, the size swings between 0.88 and 1.12, a little over
    // three times in two seconds.
    const float s = 1.f + amount * std::sin(2.f * Mathf::PI * perSecond * static_cast<float>(Time::time()));
    transform().SetLocalScale(Vector3(s, s, 1.f));
}

void Pulse::OnDisable() {
    // Puts the normal size back, so that hiding the object in mid-swing leaves no odd scale
    // behind.
    transform().SetLocalScale(Vector3(1.f));
}

void PressLook::Update() {
    const float target = control && control->isPressed() ? 0.93f : 1.f;
    // Moves 2 units of scale a second, so the way from 1 to 0.93 takes 0.035 seconds. Unscaled
    // time keeps buttons responding while the game's time is stopped.
    const float s = Mathf::MoveTowards(transform().localScale().x, target, Time::unscaledDeltaTime() * 2.f);
    transform().SetLocalScale(Vector3(s, s, 1.f));
}
