/*
 * Converts service types to their names and back, with the spellings held in ToString alone.
 */
#include "analytics/AnalyticsSourceType.h"

const char* ToString(AnalyticsSourceType type) {
    switch (type) {
        case AnalyticsSourceType::AppsFlyer:
            return "AppsFlyer";
        case AnalyticsSourceType::GameAnalytics:
            return "GameAnalytics";
        case AnalyticsSourceType::Amplitude:
            return "Amplitude";
        case AnalyticsSourceType::Firebase:
            return "Firebase";
    }
    // Reached only by a value outside the four members.
    return "Unknown";
}

// The match is exact, including case: "Firebase" is found, "firebase" is not. A new member has to
// join this list as well as the switch.
std::optional<AnalyticsSourceType> ParseAnalyticsSourceType(std::string_view name) {
    for (AnalyticsSourceType t : {AnalyticsSourceType::AppsFlyer, AnalyticsSourceType::GameAnalytics,
                                  AnalyticsSourceType::Amplitude, AnalyticsSourceType::Firebase})
        if (name == ToString(t)) return t;
    return std::nullopt;
}
