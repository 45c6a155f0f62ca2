// Numbers on the command line, read as written in decimal: "010" is ten, not eight. A value that is
// not a number (NaN included), not finite, not whole where a count is asked for, or out of range is
// refused with what is wrong with it.
#pragma once

#include <string>

// The range of a flag's value and how the usage names it ("0 to 1e9").
template <typename T>
struct NumberRange {
    T min;
    T max;
    const char* text;
};

// Empty when `text` is a number within `range` (stored in `value`), else what is wrong with it.
std::string ReadDecimal(const std::string& text, const NumberRange<double>& range, double& value);
std::string ReadWholeNumber(const std::string& text, const NumberRange<long long>& range, long long& value);
