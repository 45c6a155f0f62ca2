// The hub's source for AppsFlyer: starts the client under the install id and sends each
// game event as an in-app event, progressions as "<name>Reached", resources as
// "resourceChange", errors as "error", and cross-promotion impressions and clicks with
// the attribution parameters. A click's generated store link is opened in the browser.
#pragma once

#include <string>

#include "analytics/IAnalyticsSource.h"
#include "platform/sdk/AppsFlyerClient.h"

class AppsFlyerSource : public IAnalyticsSource,
                        public IAppsFlyerConversionData,
                        public IAppsFlyerUserInvite {
public:
    static constexpr const char* ResourceEvent = "resourceChange";
    // Put after the progression's name, with no separator.
    static constexpr const char* ProgressionEventPrefix = "Reached";
    static constexpr const char* ErrorEvent = "error";

    // Scene data.
    std::string devKey;
    std::string appID;
    bool isDebug = false;
    bool getConversionData = false;

    AnalyticsSourceType Type() const override { return AnalyticsSourceType::AppsFlyer; }
    void Init() override;
    void RecordCrossPromoImpression(const std::string& appId, const std::string& creativeId) override;
    void AttributeAndOpenStore(const std::string& appId, const std::string& creativeId) override;
    void RecordResourceEvent(const std::string& currency, float amount, const std::string& itemType,
                             const std::string& itemId) override;
    void RecordProgressionEvent(const std::string& progression,
                                const std::optional<EventParams>& customParams) override;
    void RecordErrorEvent(const std::string& message) override;
    void RecordDesignEvent(const std::string& eventId,
                           const std::optional<EventParams>& customParams) override;

    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onOpenStoreLinkGenerated(const std::string& storeLink) override;
};
