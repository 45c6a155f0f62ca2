// The GameAnalytics client as the game calls it: the custom id and the start, design,
// progression, resource and error events, the ad events (IGameAnalyticsAds) and the
// ad-mediation service's impressions. One client: the ad source, the analytics source and
// the event catalogue all reach the same one.
//
// The desktop stand-in keeps every call in the analytics event store and sends batches to
// the collector every 8 seconds, at most 500 events each, as the phone SDK does. Like the
// real service it drops events sent before it is initialised, design ids and progression
// parts it cannot take, progression events of undefined status and resource events of
// undefined flow, and says so.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/sdk/AnalyticsRecord.h"
#include "platform/sdk/GameAnalyticsAds.h"

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAResourceFlowType { Undefined = 0, Source = 1, Sink = 2 };
enum class GAErrorSeverity { Undefined = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Critical = 5 };
// What the iPhone's tracking-authorisation prompt answered.
enum class GATrackingAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// "Undefined", "Start", "Complete", "Fail"; "Undefined", "Source", "Sink"; "undefined",
// "debug", "info", "warning", "error", "critical".
const char* ToString(GAProgressionStatus status);
const char* ToString(GAResourceFlowType flow);
const char* ToString(GAErrorSeverity severity);

class IGameAnalytics : public IGameAnalyticsAds {
public:
    // Before Initialize: the service takes the id only then.
    virtual void SetCustomId(const std::string& customId) = 0;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // The iPhone's prompt; `listener` hears its answer on the main thread.
    virtual void RequestTrackingAuthorization(std::function<void(GATrackingAuthorization)> listener) = 0;

    virtual void NewDesignEvent(const std::string& eventId) = 0;
    virtual void NewDesignEvent(const std::string& eventId, float eventValue) = 0;
    // One to three progression parts, in order.
    virtual void NewProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& parts,
                                     std::optional<int32_t> score) = 0;
    virtual void NewResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId) = 0;
    virtual void NewErrorEvent(GAErrorSeverity severity, const std::string& message) = 0;
    // Listens to the ad-mediation service's impressions with their revenue from now on.
    virtual void SubscribeMaxImpressions() = 0;
};

// The client registered for the running engine (CurrentServices().Register<IGameAnalytics>),
// else the engine's desktop stand-in.
class GameAnalytics {
public:
    static IGameAnalytics& Current();
};

class DesktopGameAnalytics final : public EngineSystem, public IGameAnalytics {
public:
    void SetCustomId(const std::string& customId) override;
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void RequestTrackingAuthorization(std::function<void(GATrackingAuthorization)> listener) override;

    void NewDesignEvent(const std::string& eventId) override;
    void NewDesignEvent(const std::string& eventId, float eventValue) override;
    void NewProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& parts,
                             std::optional<int32_t> score) override;
    void NewResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override;
    void NewErrorEvent(GAErrorSeverity severity, const std::string& message) override;
    void SubscribeMaxImpressions() override;
    void NewAdEvent(GAAdAction action, GAAdType type, const std::string& adSdkName,
                    const std::string& adPlacement) override;

    const std::string& customId() const { return customId_; }
    bool subscribedToImpressions() const { return !impressions_.empty(); }

private:
    void Keep(AnalyticsRecord record);

    bool initialized_ = false;
    std::string customId_;
    std::vector<Subscription> impressions_;
};
