// The outside analytics services the hub can send to, one source each. Amplitude has no
// source in this game, so no target list names it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class AnalyticsSourceType : int32_t {
    AppsFlyer = 0,
    GameAnalytics = 1,
    Amplitude = 2,
    Firebase = 3,
};

// "AppsFlyer", "GameAnalytics", "Amplitude", "Firebase".
const char* ToString(AnalyticsSourceType type);
// The member of that name; none for any other text.
std::optional<AnalyticsSourceType> ParseAnalyticsSourceType(std::string_view name);
