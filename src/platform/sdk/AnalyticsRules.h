// The rules the real analytics services apply to what they are sent, so the game's events
// can be checked on the desktop before they ship. Each check adds one sentence per problem
// to the record's warnings, and marks it dropped when the service would not keep it.
#pragma once

#include <string>
#include <vector>

#include "platform/sdk/AnalyticsRecord.h"

namespace AnalyticsRules {

// Firebase: event and parameter names of 1 to 40 letters, digits and underscores starting
// with a letter, none with a reserved prefix ("firebase_", "google_", "ga_") and no event
// named as one of Firebase's own; at most 25 parameters; text values of at most 100
// characters. A bad event name drops the event; a bad parameter is dropped, extra ones
// too, and long values are cut.
constexpr size_t FirebaseNameLength = 40;
constexpr size_t FirebaseParameters = 25;
constexpr size_t FirebaseValueLength = 100;
void CheckFirebase(AnalyticsRecord& record);

// GameAnalytics: a design event id of at most 5 parts split by ':', each of 1 to 64
// letters, digits, blanks and - _ . ( ) ! ?; progression parts by the same rule, and a
// status of start, complete or fail; resource events of flow source or sink. Anything
// else is dropped. Error messages are cut at 8192 characters.
constexpr size_t GameAnalyticsPartLength = 64;
constexpr int GameAnalyticsDesignParts = 5;
constexpr size_t GameAnalyticsMessageLength = 8192;
void CheckGameAnalyticsDesignId(const std::string& eventId, AnalyticsRecord& record);
void CheckGameAnalyticsProgressionParts(const std::vector<std::string>& parts, AnalyticsRecord& record);

// AppsFlyer: custom event names of 1 to 45 characters.
constexpr size_t AppsFlyerNameLength = 45;
void CheckAppsFlyerEventName(const std::string& name, AnalyticsRecord& record);

// Adds a reason the service drops the record.
void Drop(AnalyticsRecord& record, std::string reason);

}  // namespace AnalyticsRules
