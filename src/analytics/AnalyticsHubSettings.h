// What the boot scene sets on the analytics hub and its AppsFlyer source, read from a
// settings file among the app's resources:
//
//     { "appsFlyer": { "devKey": "...", "appID": "...", "isDebug": false, "getConversionData": true },
//       "crossPromoImpressionTargets": [], "crossPromoAttributionTargets": ["AppsFlyer"] }
//
// The developer key is configuration, never written to the log.
#pragma once

#include <string>
#include <vector>

#include "analytics/AnalyticsSourceType.h"

struct AnalyticsHubSettings {
    std::string devKey;
    std::string appID;
    bool isDebug = false;
    bool getConversionData = false;
    std::vector<AnalyticsSourceType> crossPromoImpressionTargets;
    std::vector<AnalyticsSourceType> crossPromoAttributionTargets;

    // The resource read by the boot scene.
    static constexpr const char* Resource = "ScriptableObjects/AnalyticsSettings";

    // Reads a resource ("ScriptableObjects/AnalyticsSettings" reads its .json). On a missing
    // or malformed file returns false, with `error` naming the file and the member, and
    // leaves `out` as it was.
    static bool Load(const std::string& resourceName, AnalyticsHubSettings& out, std::string& error);
    // The same from a text (`fileName` names it in errors).
    static bool Parse(const std::string& text, const std::string& fileName, AnalyticsHubSettings& out,
                      std::string& error);
};
