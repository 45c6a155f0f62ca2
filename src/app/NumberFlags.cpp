/*
 * Turns flag text into a double or a long long with std::from_chars, which ignores the locale, and
 * demands that the whole text is used up. Both readers return an empty string on success or the
 * reason for refusal, and write the caller's value only on success. The whole-number reader calls
 * the decimal one just to word its refusal.
 */
#include "app/NumberFlags.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// from_chars reads no leading '+', which a user may well write.
const char* SkipPlus(const std::string& text) {
    // "+-5" keeps its plus, so from_chars refuses it instead of reading -5.
    return text.size() > 1 && text[0] == '+' && text[1] != '-' ? text.data() + 1 : text.data();
}

std::string OutOfRange(const std::string& text, const char* range) {
    return Quoted(text) + " is not from " + range;
}

}  // namespace

std::string ReadDecimal(const std::string& text, const NumberRange<double>& range, double& value) {
    const char* end = text.data() + text.size();
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(SkipPlus(text), end, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) return OutOfRange(text, range.text);
    if (ec != std::errc() || ptr != end || std::isnan(v)) return Quoted(text) + " is not a number";
    if (!(v >= range.min && v <= range.max)) return OutOfRange(text, range.text);
    value = v;
    return {};
}

std::string ReadWholeNumber(const std::string& text, const NumberRange<long long>& range, long long& value) {
    const char* end = text.data() + text.size();
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(SkipPlus(text), end, v, 10);
    if (ec == std::errc::result_out_of_range) return OutOfRange(text, range.text);
    if (ec != std::errc() || ptr != end) {
        double d = 0.0;
        // With infinite bounds, "2.5" reads as a decimal and is called not whole, while "abc" is
        // called not a number.
        NumberRange<double> any{-HUGE_VAL, HUGE_VAL, ""};
        return Quoted(text) +
               (ReadDecimal(text, any, d).empty() ? " is not a whole number" : " is not a number");
    }
    if (v < range.min || v > range.max) return OutOfRange(text, range.text);
    value = v;
    return {};
}
