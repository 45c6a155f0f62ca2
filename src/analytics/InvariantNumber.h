// Numbers as the services take them in text: the culture-independent form (a decimal
// point, never a comma), whatever the player's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The shortest text that reads back as the same float: -25 gives "-25", 2.5 gives "2.5".
std::string InvariantText(float value);

// A whole number written in `text` ("12", "-3", " 7 "); a number with a fraction is rounded
// to the nearest whole one and `rounded` is set. None for a text that is no number or one
// outside the 32-bit range.
std::optional<int32_t> ReadWholeNumber(std::string_view text, bool& rounded);
