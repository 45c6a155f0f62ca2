// A colour as four bytes, the way scene data often stores emission colours. Converts to
// and from the float Color by 255.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}

    constexpr operator Color() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

    // Channels outside 0..1 are clamped; not-a-number reads as 0.
    static Color32 FromColor(const Color& c) {
        auto byte = [](float v) {
            if (!(v > 0.f)) return std::uint8_t{0};
            return static_cast<std::uint8_t>(std::lround(std::min(v, 1.f) * 255.f));
        };
        return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    }
    bool operator==(const Color32&) const = default;
};
