// The analytics hub: fans each analytics call of the game out to its sources, one per
// outside service, found as components on its own object:
//
//     AnalyticsManager::Instance->RecordDesignEvent("Level Started", params);  // to every source
//     AnalyticsManager::Instance->RecordDesignEvent("x", params, {AnalyticsSourceType::Firebase});
//
// The newest hub wins: at its start it destroys the older hub's object. With no hub, a
// quiet stand-in with no sources takes the calls.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/IAnalyticsSource.h"
#include "platform/core/Core.h"

class AnalyticsManager : public Component {
public:
    static inline ServiceRef<AnalyticsManager> Instance;

    // Scene data: the sources that hear cross-promotion impressions and clicks; empty means all.
    std::vector<AnalyticsSourceType> crossPromoImpressionTargets;
    std::vector<AnalyticsSourceType> crossPromoAttributionTargets;

    // Built at start, in the order of the components on the object.
    std::vector<Ref<IAnalyticsSource>> sourceList;
    std::map<AnalyticsSourceType, Ref<IAnalyticsSource>> sourceDict;
    std::vector<AnalyticsSourceType> allTypes;

    void RecordCrossPromoImpression(const std::string& appId, const std::string& creativeId);
    void AttributeAndOpenStore(const std::string& appId, const std::string& creativeId);
    // Each goes to `sourceTypes`, or to every source when it is empty.
    void RecordResourceEvent(const std::string& currency, float amount, const std::string& itemType,
                             const std::string& itemId,
                             const std::vector<AnalyticsSourceType>& sourceTypes = {});
    void RecordProgressionEvent(const std::string& progression,
                                const std::optional<EventParams>& customParams = std::nullopt,
                                const std::vector<AnalyticsSourceType>& sourceTypes = {});
    void RecordErrorEvent(const std::string& message,
                          const std::vector<AnalyticsSourceType>& sourceTypes = {});
    void RecordDesignEvent(const std::string& eventId,
                           const std::optional<EventParams>& customParams = std::nullopt,
                           const std::vector<AnalyticsSourceType>& sourceTypes = {});

    void Start() override;
    void OnDestroy() override;

private:
    template <typename Call>
    void FanOut(const std::vector<AnalyticsSourceType>& targets, Call call);
    std::vector<AnalyticsSourceType> warnedMissing_;
};

template <>
struct NullService<AnalyticsManager> {
    static std::unique_ptr<AnalyticsManager> Make() { return std::make_unique<AnalyticsManager>(); }
};
