/*
 * Converts between numbers and text with the standard charconv functions, which ignore the locale,
 * and adds handling for spaces, signs, rounding and range.
 */
#include "analytics/InvariantNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

std::string InvariantText(float value) {
    // Infinities and NaN get fixed spellings here, before to_chars could write its own.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<int32_t> ReadWholeNumber(std::string_view text, bool& rounded) {
    rounded = false;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars accepts no leading plus, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12abc" gives none; from_chars also reads "inf" and
    // "nan", which the finite test turns away.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    const double whole = std::round(value);
    // The range is tested before the cast, because converting an out-of-range double to an integer
    // is undefined.
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    rounded = whole != value;
    return static_cast<int32_t>(whole);
}
