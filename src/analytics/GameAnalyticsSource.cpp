/*
 * Translates the hub's calls into GameAnalytics events, reading optional extras out of the generic
 * text parameters by key. Init sets the custom id and then starts the client, on an iPhone only
 * after the tracking prompt. Values and scores pass through WholeNumber, which turns text into an
 * integer or drops it with a warning, so the event itself still goes out. No state is kept here:
 * each method fetches the current client anew.
 */
#include "analytics/GameAnalyticsSource.h"

#include <cmath>

#include "analytics/InvariantNumber.h"
#include "contracts/MarloID.h"
#include "platform/device/Device.h"
#include "platform/sdk/GameAnalyticsClient.h"

namespace {

// Absent params, a missing key and an empty value all come back as an empty string, which the
// callers treat as "not given".
std::string Read(const std::optional<EventParams>& params, const char* key) {
    if (!params) return {};
    const std::string* value = FindParam(*params, key);
    return value ? *value : std::string();
}

// The service takes whole numbers here. A fraction is rounded and said; a text that is no
// number is left out and said, rather than failing the event.
std::optional<int32_t> WholeNumber(const std::string& text, const char* what, const std::string& eventId) {
    bool rounded = false;
    // ReadWholeNumber sets the flag for a fraction: "2.5" is sent as 3 with a warning, while "abc"
    // gives none and only the warning.
    std::optional<int32_t> value = ReadWholeNumber(text, rounded);
    if (!value)
        Debug::LogWarning(std::string("GameAnalyticsSource: ") + what + " \"" + text + "\" of \"" + eventId +
                          "\" is no whole number; it is left out");
    else if (rounded)
        Debug::LogWarning(std::string("GameAnalyticsSource: ") + what + " \"" + text + "\" of \"" + eventId +
                          "\" is no whole number; " + std::to_string(*value) + " is sent");
    return value;
}

}  // namespace

void GameAnalyticsSource::Init() {
    IGameAnalytics& client = GameAnalytics::Current();
    // The id is set before either path below can call Initialize, so the client starts with it
    // already in place.
    client.SetCustomId(MarloID::Value());
    // Other devices have no prompt to wait for, so the client starts at once.
    if (!Device::IsIPhone()) {
        client.Initialize();
        return;
    }
    // On the iPhone the service starts once the tracking prompt has been answered, whatever the answer.
    client.RequestTrackingAuthorization([&client](GATrackingAuthorization) { client.Initialize(); });
}

void GameAnalyticsSource::RecordResourceEvent(const std::string& currency, float amount,
                                              const std::string& itemType, const std::string& itemId) {
    // The sign picks the flow: 25 is a Source, -25 a Sink, and 0 is Undefined.
    const GAResourceFlowType flow = amount > 0.f    ? GAResourceFlowType::Source
                                    : amount != 0.f ? GAResourceFlowType::Sink
                                                    : GAResourceFlowType::Undefined;
    // The flow already carries the direction, so only the size is passed: -25 becomes a Sink of
    // 25.
    GameAnalytics::Current().NewResourceEvent(flow, currency, std::fabs(amount), itemType, itemId);
}

void GameAnalyticsSource::RecordErrorEvent(const std::string& message) {
    GameAnalytics::Current().NewErrorEvent(GAErrorSeverity::Error, message);
}

void GameAnalyticsSource::RecordDesignEvent(const std::string& eventId,
                                            const std::optional<EventParams>& customParams) {
    IGameAnalytics& client = GameAnalytics::Current();
    const std::string value = Read(customParams, DesignValueKey);
    // An empty value skips the conversion, so an event that simply has no value logs no warning.
    if (!value.empty()) {
        if (std::optional<int32_t> whole = WholeNumber(value, "the value", eventId)) {
            client.NewDesignEvent(eventId, static_cast<float>(*whole));
            return;
        }
    }
    // Reached when there is no value or its text could not be read: the event is sent under its id
    // alone.
    client.NewDesignEvent(eventId);
}

void GameAnalyticsSource::RecordProgressionEvent(const std::string& progression,
                                                 const std::optional<EventParams>& customParams) {
    const std::string scoreText = Read(customParams, ProgressionScoreKey);
    const std::string p2 = Read(customParams, Progression02Key);
    const std::string p3 = Read(customParams, Progression03Key);
    std::vector<std::string> parts{progression};
    // The parts form a hierarchy without gaps: a third part counts only when there is a second.
    // With only "progression03" given, the progression is sent alone.
    if (!p2.empty()) {
        parts.push_back(p2);
        if (!p3.empty()) parts.push_back(p3);
    }
    std::optional<int32_t> score;
    // The score stays unset when it is missing or unreadable, and the event is then sent without
    // one.
    if (!scoreText.empty()) score = WholeNumber(scoreText, "the score", progression);
    GameAnalytics::Current().NewProgressionEvent(GAProgressionStatus::Complete, parts, score);
}
