// What the desktop stand-ins of the analytics services keep of one call: the service, the
// kind of call and its event name, its parameters in the order they were given, the install
// id the service knew the player by, and what the real service would do with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Text parameters in the order they were added (the services' dictionaries keep that order).
using EventParams = std::vector<std::pair<std::string, std::string>>;

// The text under `key`, or null.
const std::string* FindParam(const EventParams& params, const std::string& key);

enum class AnalyticsService { AppsFlyer = 0, GameAnalytics = 1, Firebase = 2 };
constexpr int AnalyticsServiceCount = 3;
// "AppsFlyer", "GameAnalytics", "Firebase".
const char* ServiceName(AnalyticsService service);

// One parameter as the service holds it: a text, or a number where the service takes numbers.
struct RecordParam {
    std::string key;
    std::string text;
    std::optional<double> number;
};

struct AnalyticsRecord {
    AnalyticsService service = AnalyticsService::AppsFlyer;
    // "event", "design", "progression", "resource", "error", "ad", "impression",
    // "crossPromoImpression", "attributeAndOpenStore".
    std::string kind = "event";
    std::string event;
    std::vector<RecordParam> params;
    std::string installId;
    // What the real service would drop or change, one sentence each.
    std::vector<std::string> warnings;
    // The real service would not keep the event at all: it is kept here and never sent.
    bool dropped = false;

    AnalyticsRecord& Text(std::string key, std::string value) {
        params.push_back({std::move(key), std::move(value), std::nullopt});
        return *this;
    }
    AnalyticsRecord& Number(std::string key, double value);
    AnalyticsRecord& Texts(const EventParams& values) {
        for (const auto& [k, v] : values) Text(k, v);
        return *this;
    }
};

// An event read back from the store.
struct StoredEvent {
    enum class State : int { Waiting = 0, Delivered = 1, Dropped = 2, Refused = 3 };
    std::int64_t seq = 0;
    std::string id;
    AnalyticsService service = AnalyticsService::AppsFlyer;
    std::string kind;
    std::string event;
    // A JSON array of [key, value] pairs, value a text or a number.
    std::string paramsJson;
    std::int64_t timeMs = 0;
    std::string installId;
    // A JSON array of texts.
    std::string warningsJson;
    State state = State::Waiting;

    // The parameters as texts, in order (numbers written as the store wrote them).
    EventParams Params() const;
    std::vector<std::string> Warnings() const;
};
