// Generated skins: the data's pattern names, what each pattern puts on the texture, that
// the textures tile and repeat, the shared skins, and the pixel blocks behind textures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Core.h"
#include "platform/render/Color32.h"
#include "platform/render/PaintedSprites.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureGenerator.h"

namespace {

// Checks generated pictures as functions of position, through MarkAt and InsideShape, and as the
// texels that end up in a texture. The pattern tests run over kPatterns, one row for each pattern
// with its name and the share of dark texels it may have. Textures are read through PixelsOf, and
// for a deferred or shared one that first read is what runs its painter, so those tests count the
// painter's calls before and after it. The sprite cache is checked by counting calls in the same
// way.
struct PatternCase {
    const char* name;
    TexturePattern pattern;
    // The share of texels carrying a mark (darker than the base by more than half the mark's shade).
    float minMarked, maxMarked;
};

// The shares are bounds, not exact values: on a 64 x 64 skin, spots may mark from 410 to 2048 of
// the 4096 texels. A maximum of 0 means that one marked texel fails the plain pattern.
const PatternCase kPatterns[] = {
    {"plain", TexturePattern::Plain, 0.f, 0.f},
    {"spots", TexturePattern::Spots, 0.1f, 0.5f},
    {"stripes", TexturePattern::Stripes, 0.4f, 0.6f},
    {"cracks", TexturePattern::Cracks, 0.03f, 0.35f},
};

TEST(TextureGeneratorTest, PatternNamesOfTheGameDataRoundTrip) {
    for (const PatternCase& c : kPatterns) {
        SCOPED_TRACE(c.name);
        // Differs from the answer of the first three rows, so a parse that returned true without
        // writing its result would show there.
        TexturePattern p = TexturePattern::Cracks;
        ASSERT_TRUE(TextureGenerator::ParsePattern(c.name, p));
        EXPECT_EQ(p, c.pattern);
        EXPECT_STREQ(TextureGenerator::PatternName(p), c.name);
    }
    TexturePattern untouched = TexturePattern::Spots;
    // Names match exactly: a capital letter or a trailing space is enough to be refused, and a
    // refusal must leave the caller's value alone.
    for (const char* bad : {"", "Plain", "dots", "stripes "}) {
        EXPECT_FALSE(TextureGenerator::ParsePattern(bad, untouched)) << bad;
        EXPECT_EQ(untouched, TexturePattern::Spots);
    }
}

TEST(TextureGeneratorTest, EachPatternMarksItsShareOfTheSkinInADarkerShadeOfTheColour) {
    // The channels differ from each other, so a change of hue cannot pass for a change of shade,
    // and red is not zero, as the shade is found by dividing by it.
    const Color base(0.8f, 0.6f, 0.4f);
    for (const PatternCase& c : kPatterns) {
        SCOPED_TRACE(c.name);
        TextureHandle t = TextureGenerator::Generate(c.pattern, base, 64);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width, 64);
        EXPECT_EQ(t->height, 64);
        TexturePixels* px = Texture2D::PixelsOf(t);
        ASSERT_NE(px, nullptr);
        int marked = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Color p = px->GetPixel(x, y);
                // A shade of the same colour: every channel scaled alike, never brighter.
                const float s = p.r / base.r;
                // The slack is for rounding to 8 bits: one step of 1/255 in red is about 0.005 of
                // 0.8.
                ASSERT_LE(s, 1.f + 1e-2f);
                ASSERT_GE(s, 0.5f);
                ASSERT_NEAR(p.g, base.g * s, 0.01f);
                ASSERT_NEAR(p.b, base.b * s, 0.01f);
                ASSERT_NEAR(p.a, 1.f, 1e-3f);
                // A full mark takes 0.45 off the shade, and half of that is the threshold: a texel
                // counts when s is below 0.775, which is a red below 0.62.
                if (s < 1.f - 0.45f * 0.5f) ++marked;
            }
        const float share = static_cast<float>(marked) / (64.f * 64.f);
        EXPECT_GE(share, c.minMarked);
        EXPECT_LE(share, c.maxMarked);
    }
}

TEST(TextureGeneratorTest, PatternsTileAcrossTheirEdgesAndRepeatForTheSameSeed) {
    for (const PatternCase& c : kPatterns) {
        SCOPED_TRACE(c.name);
        // Samples are taken this far inside the two opposite edges, where a pattern that tiles has
        // nearly the same mark.
        constexpr float e = 1e-4f;
        for (int i = 0; i < 50; ++i) {
            // The offset keeps the samples strictly between 0 and 1, from 0.0074 to 0.9874, and
            // away from round fractions where a pattern might happen to agree.
            const float v = (static_cast<float>(i) + 0.37f) / 50.f;
            // Left edge against right edge, bottom against top.
            EXPECT_NEAR(TextureGenerator::MarkAt(c.pattern, e, v),
                        TextureGenerator::MarkAt(c.pattern, 1.f - e, v), 0.05f);
            EXPECT_NEAR(TextureGenerator::MarkAt(c.pattern, v, e),
                        TextureGenerator::MarkAt(c.pattern, v, 1.f - e), 0.05f);
        }
        TextureHandle a = TextureGenerator::Generate(c.pattern, Color::Red(), 32, 5);
        TextureHandle b = TextureGenerator::Generate(c.pattern, Color::Red(), 32, 5);
        // Compares the whole pixel blocks, so the same seed has to give the same picture to the
        // last value.
        EXPECT_EQ(Texture2D::PixelsOf(a)->rgba, Texture2D::PixelsOf(b)->rgba);
    }
    // Spots and cracks fall elsewhere for another seed.
    for (TexturePattern p : {TexturePattern::Spots, TexturePattern::Cracks}) {
        TextureHandle a = TextureGenerator::Generate(p, Color::Red(), 32, 5);
        TextureHandle b = TextureGenerator::Generate(p, Color::Red(), 32, 6);
        EXPECT_NE(Texture2D::PixelsOf(a)->rgba, Texture2D::PixelsOf(b)->rgba)
            << TextureGenerator::PatternName(p);
    }
}

TEST(TextureGeneratorTest, SkinsAreSharedPerPatternAndColourAndUnknownNamesDrawPlain) {
    const Color green = Color::Hex(0x5BD15B);
    TextureHandle a = TextureGenerator::Skin("spots", green);
    // Name and enum must lead to the same texture object, not just to equal pictures.
    EXPECT_EQ(a, TextureGenerator::Skin(TexturePattern::Spots, green));
    // One step of blue apart: colours this close must still not share a skin.
    EXPECT_NE(a, TextureGenerator::Skin("spots", Color::Hex(0x5BD15C)));
    EXPECT_NE(a, TextureGenerator::Skin("stripes", green));
    // Has to exist before the call whose error line it is to catch.
    LogCapture logs;
    TextureHandle unknown = TextureGenerator::Skin("zigzag", green);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "\"zigzag\" is not a pattern"));
    // The fallback is the shared plain skin of that colour, not a texture made for the unknown
    // name.
    EXPECT_EQ(unknown, TextureGenerator::Skin("plain", green));
}

TEST(Texture2DTest, PixelsAreFoundOnlyBehindTexturesMadeForThem) {
    TextureHandle t = Texture2D::Create("Pic", 3, 2);
    TexturePixels* px = Texture2D::PixelsOf(t);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->rgba.size(), 3u * 2u * 4u);
    px->SetPixel(2, 1, Color(1.f, 0.5f, 0.f, 1.f));
    // Half of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(Color32::FromColor(px->GetPixel(2, 1)), Color32(255, 128, 0, 255));
    px->SetPixel(9, 9, Color::White());  // outside: ignored
    // The version is how a reader of the block learns that its contents changed, so Fill has to
    // raise it.
    const auto before = px->version;
    px->Fill(Color::Blue());
    EXPECT_GT(px->version, before);

    // Something else in the slot, or nothing, is not read as pixels.
    auto foreign = std::make_shared<UITexture>();
    // The slot is filled, but with an int: PixelsOf has to check what kind of thing it holds, not
    // only that it holds something.
    foreign->native = std::make_shared<int>(7);
    EXPECT_EQ(Texture2D::PixelsOf(foreign), nullptr);
    EXPECT_EQ(Texture2D::PixelsOf(std::make_shared<UITexture>()), nullptr);
    EXPECT_EQ(Texture2D::PixelsOf(TextureHandle()), nullptr);
    // A copy of the handle's record shares the picture.
    auto copy = std::make_shared<UITexture>(*t);
    EXPECT_EQ(Texture2D::PixelsOf(copy), px);
    // Sizes beyond what a GL texture takes are kept in range.
    EXPECT_EQ(Texture2D::Create("Huge", 100000, 0)->width, 4096);
    // A side of 0 is raised to 1, just as 100000 is cut to 4096.
    EXPECT_EQ(Texture2D::Create("Huge", 100000, 0)->height, 1);
}

TEST(Texture2DTest, DeferredPictureIsPaintedOnceWhenItsPixelsAreFirstRead) {
    int painted = 0;
    // The painter is kept and runs later, inside PixelsOf, so the counter it captures by reference
    // must still be alive then.
    TextureHandle t = Texture2D::Deferred("Later", 4, 2, [&painted] {
        ++painted;
        TextureHandle made = Texture2D::Create("Made", 4, 2);
        Texture2D::PixelsOf(made)->Fill(Color(1.f, 0.f, 0.f, 1.f));
        return made;
    });
    // Size is known from the arguments, and asking for it must not set off the painting.
    EXPECT_EQ(t->width, 4);
    EXPECT_EQ(t->height, 2);
    EXPECT_FALSE(Texture2D::IsPainted(t));
    EXPECT_EQ(painted, 0);
    TexturePixels* px = Texture2D::PixelsOf(t);
    ASSERT_NE(px, nullptr);
    EXPECT_TRUE(Texture2D::IsPainted(t));
    EXPECT_EQ(px->rgba.size(), 4u * 2u * 4u);
    // The far corner of the 4 x 2 block, so the painted colour must have reached the last texel.
    EXPECT_EQ(Color32::FromColor(px->GetPixel(3, 1)), Color32(255, 0, 0, 255));
    // A renderer that uploaded the empty block would see the version move on.
    EXPECT_GT(px->version, 1u);
    // A second read gives the same block and does not call the painter again.
    EXPECT_EQ(Texture2D::PixelsOf(t), px);
    EXPECT_EQ(painted, 1);
}

TEST(Texture2DTest, DeferredPictureOfAnotherSizeOrNoneStaysTheSizePromised) {
    // Painted at 2 x 1 for a 4 x 2 texture: each painted texel covers four.
    TextureHandle small = Texture2D::Deferred("Small", 4, 2, [] {
        TextureHandle made = Texture2D::Create("Made", 2, 1);
        TexturePixels* px = Texture2D::PixelsOf(made);
        px->SetPixel(0, 0, Color::Black());
        px->SetPixel(1, 0, Color::White());
        return made;
    });
    TexturePixels* px = Texture2D::PixelsOf(small);
    // The block keeps the 32 values of the promised size and does not shrink to the painter's 8.
    ASSERT_EQ(px->rgba.size(), 4u * 2u * 4u);
    // Columns 1 and 2 are neighbours on either side of the seam: 1 * 2 / 4 is painted column 0 and
    // 2 * 2 / 4 is column 1. Both must be pure, so the stretch picks texels and does not blend
    // them.
    EXPECT_EQ(Color32::FromColor(px->GetPixel(1, 1)), Color32(0, 0, 0, 255));
    EXPECT_EQ(Color32::FromColor(px->GetPixel(2, 0)), Color32(255, 255, 255, 255));
    // A painter with nothing to give leaves a clear picture, not a missing one.
    TextureHandle none = Texture2D::Deferred("None", 3, 3, [] { return TextureHandle(); });
    ASSERT_NE(Texture2D::PixelsOf(none), nullptr);
    EXPECT_EQ(Texture2D::PixelsOf(none)->rgba.size(), 3u * 3u * 4u);
    EXPECT_EQ(Texture2D::PixelsOf(none)->GetPixel(1, 1).a, 0.f);
}

TEST(Texture2DTest, SharedPictureIsOnePerKeyAndPaintedOnceWhenFirstRead) {
    int painted = 0;
    auto paint = [&painted] {
        ++painted;
        return Texture2D::Create("Made", 2, 2);
    };
    const TextureHandle a = Texture2D::Shared("test/shared", 2, 2, paint);
    EXPECT_EQ(Texture2D::Shared("test/shared", 2, 2, paint), a);
    EXPECT_NE(Texture2D::Shared("test/other", 2, 2, paint), a);
    EXPECT_EQ(painted, 0);
    ASSERT_NE(Texture2D::PixelsOf(a), nullptr);
    // Reads through a handle asked for anew. The count stays at 1 because that is the picture
    // already painted, and because the one under the other key is never read.
    Texture2D::PixelsOf(Texture2D::Shared("test/shared", 2, 2, paint));
    EXPECT_EQ(painted, 1);
}

TEST(PaintedSpritesTest, OneKeyIsPaintedOnceAndSharedAndAFailedPaintIsAskedAgain) {
    int calls = 0;
    auto paint = [&calls] {
        ++calls;
        return MakeSprite("Dot", Texture2D::Create("Dot", 2, 2));
    };
    const SpriteRef a = PaintedSprites::Get("test/dot", paint);
    const SpriteRef b = PaintedSprites::Get("test/dot", paint);
    EXPECT_EQ(a, b);
    EXPECT_EQ(calls, 1);
    // The key decides, not the painter: the same function under another key runs again.
    EXPECT_NE(PaintedSprites::Get("test/other-dot", paint), a);
    EXPECT_EQ(calls, 2);
    int failed = 0;
    auto nothing = [&failed] {
        ++failed;
        return SpriteRef();
    };
    EXPECT_EQ(PaintedSprites::Get("test/nothing", nothing), nullptr);
    // An empty result is not remembered, so a painter that fails once gets another chance at the
    // next request.
    EXPECT_EQ(PaintedSprites::Get("test/nothing", nothing), nullptr);
    EXPECT_EQ(failed, 2);
}

}  // namespace

namespace {

// Turns fractions of the picture into a texel by cutting off the remainder: 0.05 * 64 = 3.2 gives
// texel 3. Both u and v must stay below 1, as 1 * 64 would lie outside.
float AlphaAt(const TextureHandle& t, float u, float v) {
    TexturePixels* px = Texture2D::PixelsOf(t);
    return px->GetPixel(static_cast<int>(u * px->width), static_cast<int>(v * px->height)).a;
}

TEST(SpriteShapeTest, ShapesAreWhiteOnClearWithTheirOwnOutline) {
    // A point given in fractions of the picture with v growing upwards, and whether the shape
    // covers it.
    struct Probe {
        float u, v;
        bool inside;
    };
    struct Case {
        const char* name;
        SpriteShape shape;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"Circle", SpriteShape::Circle, {{0.5f, 0.5f, true}, {0.05f, 0.05f, false}, {0.5f, 0.02f, false}}},
        // Pointing up: the tip's column is filled near the top, the lower corners are clear
        // and the stem is narrower than the head.
        {"Arrow",
         SpriteShape::Arrow,
         {{0.5f, 0.9f, true},
          {0.2f, 0.52f, true},
          {0.2f, 0.3f, false},
          {0.5f, 0.1f, true},
          {0.1f, 0.9f, false}}},
        {"Heart",
         SpriteShape::Heart,
         {{0.5f, 0.4f, true}, {0.3f, 0.7f, true}, {0.5f, 0.05f, false}, {0.05f, 0.95f, false}}},
        {"RoundedBox",
         SpriteShape::RoundedBox,
         {{0.5f, 0.5f, true}, {0.5f, 0.05f, true}, {0.01f, 0.01f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureHandle t = TextureGenerator::Shape(c.shape, 64);
        ASSERT_NE(Texture2D::PixelsOf(t), nullptr);
        EXPECT_EQ(t, TextureGenerator::Shape(c.shape, 64)) << "shared";
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << p.u << ", " << p.v);
            // The outline function and the painted texture must agree at each probe. The probes
            // keep clear of the outline, since the alpha check leaves no room for a soft edge.
            EXPECT_EQ(TextureGenerator::InsideShape(c.shape, p.u, p.v), p.inside);
            EXPECT_NEAR(AlphaAt(t, p.u, p.v), p.inside ? 1.f : 0.f, 0.01f);
        }
        // Every shape is mirror-symmetric left to right (the arrow points straight up).
        for (float v = 0.05f; v < 1.f; v += 0.1f)
            for (float u = 0.05f; u < 0.5f; u += 0.1f)
                EXPECT_EQ(TextureGenerator::InsideShape(c.shape, u, v),
                          TextureGenerator::InsideShape(c.shape, 1.f - u, v));
        const Color white = Texture2D::PixelsOf(t)->GetPixel(32, 32);
        EXPECT_FLOAT_EQ(white.r, 1.f);
        EXPECT_FLOAT_EQ(white.b, 1.f);
    }
}

}  // namespace
