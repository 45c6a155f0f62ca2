// Colours of drawn pixels as the screenshot tests compare them: 8-bit channels, and a
// match within a tolerance that says what was expected and what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/Color32.h"

struct Rgb {
    int r, g, b;
};

inline Rgb ToRgb(const Color& c) {
    const Color32 b = Color32::FromColor(c);
    return {b.r, b.g, b.b};
}

inline ::testing::AssertionResult Near(const Rgb& expected, const Rgb& actual, int tolerance) {
    if (std::abs(expected.r - actual.r) <= tolerance && std::abs(expected.g - actual.g) <= tolerance &&
        std::abs(expected.b - actual.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected (" << expected.r << ", " << expected.g << ", " << expected.b << "), drawn ("
           << actual.r << ", " << actual.g << ", " << actual.b << ")";
}
