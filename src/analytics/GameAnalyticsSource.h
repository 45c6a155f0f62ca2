// The hub's source for GameAnalytics: sets the install id as the custom id and starts the
// client, and turns the hub's calls into design, progression (always "complete"),
// resource and error events. Cross-promotion impressions and clicks are not its business.
#pragma once

#include <string>

#include "analytics/IAnalyticsSource.h"

class GameAnalyticsSource : public IAnalyticsSource {
public:
    static constexpr const char* ProgressionScoreKey = "score";
    static constexpr const char* Progression02Key = "progression02";
    static constexpr const char* Progression03Key = "progression03";
    static constexpr const char* DesignValueKey = "eventValue";

    AnalyticsSourceType Type() const override { return AnalyticsSourceType::GameAnalytics; }
    void Init() override;
    void RecordCrossPromoImpression(const std::string&, const std::string&) override {}
    void AttributeAndOpenStore(const std::string&, const std::string&) override {}
    void RecordResourceEvent(const std::string& currency, float amount, const std::string& itemType,
                             const std::string& itemId) override;
    void RecordProgressionEvent(const std::string& progression,
                                const std::optional<EventParams>& customParams) override;
    void RecordErrorEvent(const std::string& message) override;
    void RecordDesignEvent(const std::string& eventId,
                           const std::optional<EventParams>& customParams) override;
};
