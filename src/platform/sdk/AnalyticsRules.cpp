/*
 * Checks one record against a service's naming and size limits and writes what it finds into that
 * record. The private helpers return a problem as a sentence fragment, empty when there is none,
 * and the public checks build the full warning from it. A problem that costs the whole event goes
 * through Drop and ends the check, while smaller Firebase problems only add warnings. Names,
 * parameters and values are left as they were given.
 */
#include "platform/sdk/AnalyticsRules.h"

#include <cctype>
#include <string_view>

namespace AnalyticsRules {
namespace {

// Matched with case, against event names and parameter keys alike.
constexpr const char* kReservedPrefixes[] = {"firebase_", "google_", "ga_"};

// The events Firebase logs by itself; the app may not log them.
constexpr const char* kReservedEvents[] = {
    "ad_activeview",
    "ad_click",
    "ad_exposure",
    "ad_query",
    "ad_reward",
    "adunit_exposure",
    "app_background",
    "app_clear_data",
    "app_exception",
    "app_remove",
    "app_store_refund",
    "app_store_subscription_cancel",
    "app_store_subscription_convert",
    "app_store_subscription_renew",
    "app_update",
    "app_upgrade",
    "dynamic_link_app_open",
    "dynamic_link_app_update",
    "dynamic_link_first_open",
    "error",
    "first_open",
    "first_visit",
    "in_app_purchase",
    "notification_dismiss",
    "notification_foreground",
    "notification_open",
    "notification_receive",
    "os_update",
    "session_start",
    "session_start_with_rollout",
    "user_engagement",
};

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Why Firebase refuses `name` as an event or parameter name ("is empty", "holds ..."); empty
// when it takes it.
std::string FirebaseNameProblem(std::string_view name) {
    // Comes first because front() below needs at least one character. Only the first problem found
    // is returned.
    if (name.empty()) return "is empty";
    if (name.size() > FirebaseNameLength)
        return "is longer than " + std::to_string(FirebaseNameLength) + " characters";
    // The cast matters: the <cctype> functions are undefined for negative values, which a plain
    // char may hold for bytes outside ASCII.
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return "does not start with a letter";
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return "holds characters other than letters, digits and underscores";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const char* prefix : kReservedPrefixes)
        if (name.rfind(prefix, 0) == 0) return "starts with the reserved prefix " + Quoted(prefix);
    return {};
}

// The colon is not accepted: it splits design ids, and a progression part that holds one is
// refused.
bool IsGameAnalyticsChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    switch (c) {
        case ' ':
        case '-':
        case '_':
        case '.':
        case '(':
        case ')':
        case '!':
        case '?':
            return true;
        default:
            return false;
    }
}

// A part of 64 passes and one of 65 does not. The returned text follows "its id: " or "its parts:
// " in the callers' warnings.
std::string GameAnalyticsPartProblem(std::string_view part) {
    if (part.empty()) return "a part is empty";
    if (part.size() > GameAnalyticsPartLength)
        return "the part " + Quoted(part) + " is longer than " + std::to_string(GameAnalyticsPartLength) +
               " characters";
    for (char c : part)
        if (!IsGameAnalyticsChar(c))
            return "the part " + Quoted(part) +
                   " holds characters other than letters, digits, blanks and - _ . ( ) ! ?";
    return {};
}

}  // namespace

// Adds to the warnings already there, and no check here clears the flag again.
void Drop(AnalyticsRecord& record, std::string reason) {
    record.dropped = true;
    record.warnings.push_back(std::move(reason));
}

void CheckFirebase(AnalyticsRecord& record) {
    // A refused name ends the check, so such a record gets no warnings about its parameters.
    if (std::string why = FirebaseNameProblem(record.event); !why.empty()) {
        Drop(record, "its name " + why);
        return;
    }
    // Whole names are compared: "first_open" is dropped, "first_open_2" is not.
    for (const char* reserved : kReservedEvents)
        if (record.event == reserved) {
            Drop(record, "its name is one Firebase logs by itself");
            return;
        }
    // Counts the parameters with a valid name; badly named ones do not use up the limit.
    size_t kept = 0;
    for (const RecordParam& p : record.params) {
        if (std::string why = FirebaseNameProblem(p.key); !why.empty()) {
            record.warnings.push_back("the parameter " + Quoted(p.key) + " is dropped: its name " + why);
            continue;
        }
        // Counting goes on past the limit so the summary below knows the excess: of 30 parameters
        // with 2 bad names, kept ends at 28 and 3 are reported as dropped. Values past the limit
        // get no length warning, as they are not kept anyway.
        if (++kept > FirebaseParameters) continue;
        if (!p.number && p.text.size() > FirebaseValueLength)
            record.warnings.push_back("the value of " + Quoted(p.key) + " is cut to " +
                                      std::to_string(FirebaseValueLength) + " characters");
    }
    if (kept > FirebaseParameters)
        record.warnings.push_back("only the first " + std::to_string(FirebaseParameters) +
                                  " parameters are kept; " + std::to_string(kept - FirebaseParameters) +
                                  " more are dropped");
}

// Splits the id at each colon, then checks the number of parts before their contents. The views
// point into `eventId`, which outlives them here.
void CheckGameAnalyticsDesignId(const std::string& eventId, AnalyticsRecord& record) {
    std::vector<std::string_view> parts;
    std::string_view rest = eventId;
    while (true) {
        const size_t colon = rest.find(':');
        // Without a colon, substr takes all that is left, so there is always at least one part.
        // "a::b" gives "a", "" and "b"; an empty id gives one empty part. Either is dropped below
        // for the empty part.
        parts.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos) break;
        rest = rest.substr(colon + 1);
    }
    if (static_cast<int>(parts.size()) > GameAnalyticsDesignParts) {
        Drop(record, "a design event id has at most " + std::to_string(GameAnalyticsDesignParts) +
                         " parts split by ':'");
        return;
    }
    // Stops at the first bad part, so a record gets at most one warning from this check.
    for (std::string_view part : parts)
        if (std::string why = GameAnalyticsPartProblem(part); !why.empty()) {
            Drop(record, "its id: " + why);
            return;
        }
}

// Checks only the parts it is given: an empty list passes, and neither their number nor the status
// is looked at here.
void CheckGameAnalyticsProgressionParts(const std::vector<std::string>& parts, AnalyticsRecord& record) {
    for (const std::string& part : parts)
        if (std::string why = GameAnalyticsPartProblem(part); !why.empty()) {
            Drop(record, "its parts: " + why);
            return;
        }
}

// Only the length counts: 45 passes, 46 is dropped, and any characters are accepted.
void CheckAppsFlyerEventName(const std::string& name, AnalyticsRecord& record) {
    if (name.empty())
        Drop(record, "its name is empty");
    else if (name.size() > AppsFlyerNameLength)
        Drop(record, "its name is longer than " + std::to_string(AppsFlyerNameLength) + " characters");
}

}  // namespace AnalyticsRules
