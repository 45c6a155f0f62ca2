// One outside analytics service as the hub drives it: a component on the hub's object that
// turns the hub's generic calls into the calls and event names of its service.
#pragma once

#include <optional>
#include <string>

#include "analytics/AnalyticsSourceType.h"
#include "platform/core/Core.h"
#include "platform/sdk/AnalyticsRecord.h"

class IAnalyticsSource : public Component {
public:
    // Which service this source serves.
    virtual AnalyticsSourceType Type() const = 0;
    // Starts the service's client.
    virtual void Init() = 0;
    // A cross-promotion video was seen.
    virtual void RecordCrossPromoImpression(const std::string& appId, const std::string& creativeId) = 0;
    // A cross-promotion video was clicked.
    virtual void AttributeAndOpenStore(const std::string& appId, const std::string& creativeId) = 0;
    // An in-game currency gain (positive amount) or spend (negative).
    virtual void RecordResourceEvent(const std::string& currency, float amount, const std::string& itemType,
                                     const std::string& itemId) = 0;
    virtual void RecordProgressionEvent(const std::string& progression,
                                        const std::optional<EventParams>& customParams) = 0;
    virtual void RecordErrorEvent(const std::string& message) = 0;
    // A named game event.
    virtual void RecordDesignEvent(const std::string& eventId,
                                   const std::optional<EventParams>& customParams) = 0;
};
