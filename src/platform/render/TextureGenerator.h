// Skins are drawn, not loaded: a texture generated from a pattern name and a colour.
// The patterns are the ones the game's data names: "plain", "spots", "stripes" and
// "cracks". Every texture tiles (its left edge meets its right, its bottom its top) and
// is the same for the same inputs on every run.
//
// The texture carries the colour itself, so a material showing it keeps "_BaseColor"
// white (or unset); a white texture of a pattern tints by "_BaseColor" instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/Texture.h"

enum class TexturePattern { Plain, Spots, Stripes, Cracks };

// Interface pictures drawn in white on clear, for images to tint by their colour: the
// edge arrows (pointing up, +y, so a rotation of 0 points at the top of the screen),
// icons and rounded panels.
enum class SpriteShape { Circle, Arrow, Heart, RoundedBox };

namespace TextureGenerator {

constexpr int DefaultSize = 64;

// "plain", "spots", "stripes", "cracks"; false (pattern left alone) for anything else.
bool ParsePattern(std::string_view name, TexturePattern& pattern);
const char* PatternName(TexturePattern pattern);

// A new texture of size x size pixels (kept within 8..1024) in `color` with the
// pattern's marks in a darker shade of it; `seed` varies where the marks fall.
TextureHandle Generate(TexturePattern pattern, const Color& color, int size = DefaultSize,
                       std::uint32_t seed = 1);

// The same, shared: one texture per pattern and colour for the whole run, so every
// object in one skin draws with one texture.
TextureHandle Skin(TexturePattern pattern, const Color& color);
// By the data's pattern name; an unknown name logs an error naming it and gives "plain".
TextureHandle Skin(std::string_view patternName, const Color& color);

// A white shape on a clear size x size texture (kept within 8..1024), its edges smoothed;
// shared per shape and size for the run.
TextureHandle Shape(SpriteShape shape, int size = DefaultSize);
// A white rectangle of w x h pixels (kept within 4..1024) with round corners of `radius`
// pixels and a one-pixel soft edge, darker towards the bottom by `sheen` (0 flat, 1 black at
// the bottom row): the interface's panels and buttons. Shared per size, radius and sheen for
// the run, and painted when first drawn.
TextureHandle RoundedRect(int w, int h, int radius, float sheen = 0.f);
// Whether a point of the unit square (0..1 both ways, y up) lies inside the shape.
bool InsideShape(SpriteShape shape, float u, float v);

// How much darker the marks of a pattern are at a texel: 0 on the base colour, 1 at
// the darkest part of a mark. Generate shades by it; tests read it.
float MarkAt(TexturePattern pattern, float u, float v, std::uint32_t seed = 1);

}  // namespace TextureGenerator
