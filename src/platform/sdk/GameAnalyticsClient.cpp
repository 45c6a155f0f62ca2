/*
 * Turns analytics calls into AnalyticsRecords, marks those that break a rule as dropped, and hands
 * them to the desktop event store. The event methods and the ad impression handlers all end in
 * Keep, which stamps the service and the custom id and refuses what comes too early. The working
 * order is therefore SetCustomId, Initialize, then events. A dropped record still goes to the
 * store, so a refused event can be seen there with its reason.
 */
#include "platform/sdk/GameAnalyticsClient.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Services.h"
#include "platform/sdk/AdMediationEvents.h"
#include "platform/sdk/AnalyticsRules.h"
#include "platform/sdk/DesktopAnalytics.h"

const char* ToString(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Undefined:
            return "Undefined";
        case GAProgressionStatus::Start:
            return "Start";
        case GAProgressionStatus::Complete:
            return "Complete";
        case GAProgressionStatus::Fail:
            return "Fail";
    }
    return "Undefined";
}

const char* ToString(GAResourceFlowType flow) {
    switch (flow) {
        case GAResourceFlowType::Undefined:
            return "Undefined";
        case GAResourceFlowType::Source:
            return "Source";
        case GAResourceFlowType::Sink:
            return "Sink";
    }
    return "Undefined";
}

// Lower case, unlike the other two enums here. The text becomes both the event name and the
// severity field of an error record, so changing it changes the stored data.
const char* ToString(GAErrorSeverity severity) {
    switch (severity) {
        case GAErrorSeverity::Undefined:
            return "undefined";
        case GAErrorSeverity::Debug:
            return "debug";
        case GAErrorSeverity::Info:
            return "info";
        case GAErrorSeverity::Warning:
            return "warning";
        case GAErrorSeverity::Error:
            return "error";
        case GAErrorSeverity::Critical:
            return "critical";
    }
    return "undefined";
}

IGameAnalytics& GameAnalytics::Current() {
    if (IGameAnalytics* set = CurrentServices().Find<IGameAnalytics>()) return *set;
    return Engine::Current()->GetSystem<DesktopGameAnalytics>();
}

void DesktopGameAnalytics::SetCustomId(const std::string& customId) {
    // Before the start the last id set wins. Afterwards, repeating the same id is silent and only
    // a different one is refused.
    if (initialized_ && customId != customId_) {
        // The service reads the id when it starts: a later one never reaches it.
        Debug::LogWarning("GameAnalytics ignores the custom id \"" + customId +
                          "\": it was set after the SDK was initialised");
        return;
    }
    customId_ = customId;
}

void DesktopGameAnalytics::Initialize() {
    // A repeated call neither logs again nor changes state.
    if (initialized_) return;
    initialized_ = true;
    Debug::Log("GameAnalytics initialised" + (customId_.empty() ? std::string() : " for " + customId_));
}

void DesktopGameAnalytics::RequestTrackingAuthorization(
    std::function<void(GATrackingAuthorization)> listener) {
    // An empty std::function would throw when called, and that would happen later on the
    // main-thread queue, far from the caller.
    if (!listener) return;
    // No prompt on the desktop: the answer comes as the phone's would, on a later frame.
    Engine::Current()->mainThread().Post(
        [listener = std::move(listener)] { listener(GATrackingAuthorization::Authorized); });
}

// Takes the record by value so that the event methods can move theirs in. It must come after their
// rule checks, because the record is handed to the store here.
void DesktopGameAnalytics::Keep(AnalyticsRecord record) {
    record.service = AnalyticsService::GameAnalytics;
    record.installId = customId_;
    // A reason already given by a rule check stands: a progression event of undefined status sent
    // before the start is reported for its status, not for the missing start.
    if (!initialized_ && !record.dropped)
        AnalyticsRules::Drop(record, "GameAnalytics is not initialised yet");
    DesktopAnalytics::Current().Record(record);
}

void DesktopGameAnalytics::NewDesignEvent(const std::string& eventId) {
    AnalyticsRecord record;
    record.kind = "design";
    record.event = eventId;
    // The check writes its verdict into the record instead of returning it, so Keep below runs
    // either way.
    AnalyticsRules::CheckGameAnalyticsDesignId(eventId, record);
    Keep(std::move(record));
}

void DesktopGameAnalytics::NewDesignEvent(const std::string& eventId, float eventValue) {
    AnalyticsRecord record;
    record.kind = "design";
    record.event = eventId;
    record.Number("value", eventValue);
    AnalyticsRules::CheckGameAnalyticsDesignId(eventId, record);
    // NaN and both infinities are refused. The value was already added above, so the dropped
    // record still shows it.
    if (!std::isfinite(eventValue)) AnalyticsRules::Drop(record, "the value is not a finite number");
    Keep(std::move(record));
}

void DesktopGameAnalytics::NewProgressionEvent(GAProgressionStatus status,
                                               const std::vector<std::string>& parts,
                                               std::optional<int32_t> score) {
    AnalyticsRecord record;
    record.kind = "progression";
    // The event id as the service writes it: status and parts joined by ':'.
    record.event = ToString(status);
    // Start with the parts "world1" and "level3" gives "Start:world1:level3". All the parts go in,
    // even when there are too many.
    for (const std::string& p : parts) record.event += ":" + p;
    record.Text("status", ToString(status));
    static const char* const kKeys[] = {"progression01", "progression02", "progression03"};
    // Stops at the three keys there are. With four parts the fourth shows up only in the event id,
    // and the record is dropped below.
    for (size_t i = 0; i < parts.size() && i < 3; ++i) record.Text(kKeys[i], parts[i]);
    // No score means no field at all, which keeps it distinct from a score of 0.
    if (score) record.Number("score", *score);
    // The branches exclude each other, so the first problem found gives the reason, and the check
    // of the parts' text sees only lists of one to three.
    if (status == GAProgressionStatus::Undefined)
        AnalyticsRules::Drop(record,
                             "a progression event's status is start, complete or fail, not undefined");
    else if (parts.empty() || parts.size() > 3)
        AnalyticsRules::Drop(record, "a progression event has one to three parts");
    else
        AnalyticsRules::CheckGameAnalyticsProgressionParts(parts, record);
    Keep(std::move(record));
}

void DesktopGameAnalytics::NewResourceEvent(GAResourceFlowType flow, const std::string& currency,
                                            float amount, const std::string& itemType,
                                            const std::string& itemId) {
    AnalyticsRecord record;
    record.kind = "resource";
    // A Sink of "gems" for the item "sword" of type "weapon" becomes "Sink:gems:weapon:sword". The
    // amount is not part of the id and travels in its own field.
    record.event = std::string(ToString(flow)) + ":" + currency + ":" + itemType + ":" + itemId;
    record.Text("flowType", ToString(flow))
        .Text("currency", currency)
        .Number("amount", amount)
        .Text("itemType", itemType)
        .Text("itemId", itemId);
    if (flow == GAResourceFlowType::Undefined)
        AnalyticsRules::Drop(record, "a resource event's flow is source or sink, not undefined");
    Keep(std::move(record));
}

void DesktopGameAnalytics::NewErrorEvent(GAErrorSeverity severity, const std::string& message) {
    AnalyticsRecord record;
    record.kind = "error";
    record.event = ToString(severity);
    record.Text("severity", ToString(severity)).Text("message", message);
    if (severity == GAErrorSeverity::Undefined)
        AnalyticsRules::Drop(record, "an error event's severity is not undefined");
    // A warning does not drop the record. A message exactly at the limit gets none.
    if (message.size() > AnalyticsRules::GameAnalyticsMessageLength)
        record.warnings.push_back("the message is cut to " +
                                  std::to_string(AnalyticsRules::GameAnalyticsMessageLength) + " characters");
    Keep(std::move(record));
}

void DesktopGameAnalytics::NewAdEvent(GAAdAction action, GAAdType type, const std::string& adSdkName,
                                      const std::string& adPlacement) {
    AnalyticsRecord record;
    record.kind = "ad";
    // The action alone names the event; the ad type, network and placement are fields beside it.
    record.event = ToString(action);
    record.Text("adType", ToString(type)).Text("adSdkName", adSdkName).Text("adPlacement", adPlacement);
    Keep(std::move(record));
    // Written whether or not Keep dropped the event, so the log also shows ad events from before
    // the start.
    Debug::Log(std::string("GameAnalytics ad event: ") + ToString(action) + " " + ToString(type) + " " +
               adSdkName + " " + adPlacement);
}

void DesktopGameAnalytics::SubscribeMaxImpressions() {
    // The held subscriptions double as the "already done" flag. Without this test a second call
    // would record each impression twice.
    if (!impressions_.empty()) return;
    AdMediationEvents& events = AdMediationEvents::Current();
    // Builds one handler per ad format. The handler keeps the format as a bare pointer, which
    // holds because the callers below pass string literals.
    auto impression = [this](const char* format) {
        return [this, format](const std::string& adUnit, const AdInfo& info) {
            AnalyticsRecord record;
            record.kind = "impression";
            record.event = format;
            record.Text("adNetwork", info.networkName)
                .Text("adUnit", adUnit)
                .Text("placement", info.placement)
                .Number("revenue", info.revenue);
            // Runs when the impression happens, not when subscribing, so the start flag and custom
            // id of that moment count. Subscribing before Initialize is allowed, but impressions
            // arriving before it are dropped.
            Keep(std::move(record));
        };
    };
    impressions_.push_back(events.OnInterstitialDisplayedEvent.Subscribe(impression("interstitial")));
    impressions_.push_back(events.OnRewardedAdDisplayedEvent.Subscribe(impression("rewarded")));
    // Banners are counted when they load, the other two formats when they are displayed.
    impressions_.push_back(events.OnBannerAdLoadedEvent.Subscribe(impression("banner")));
}
