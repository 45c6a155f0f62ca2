/*
 * Creates three root objects for analytics and marks each to outlive scene loads. The settings are
 * read first because the hub and its AppsFlyer source take their fields from them, and the hub
 * object is finished before the milestone listener exists.
 */
#include "content/AnalyticsObjects.h"

#include "analytics/AmplitudeCatalogue.h"
#include "analytics/AnalyticsHubSettings.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/AppsFlyerEvents.h"
#include "analytics/AppsFlyerSource.h"
#include "analytics/FirebaseAnalyticsSource.h"
#include "analytics/GameAnalyticsSource.h"
#include "platform/core/Core.h"

namespace content {

void BuildAnalyticsObjects() {
    AnalyticsHubSettings settings;
    std::string error;
    // A failed load is logged and the build goes on, so the other sources, the catalogue and the
    // listener still exist.
    if (!AnalyticsHubSettings::Load(AnalyticsHubSettings::Resource, settings, error))
        Debug::LogError("AnalyticsManager: " + error + "; AppsFlyer has no developer key");

    // The hub first: the milestone listener's start may already speak to AppsFlyer.
    GameObject* hubObject = GameObject::Create("AnalyticsManager");
    // The fields are set after AddComponent returns, so nothing that runs inside that call can
    // rely on them.
    auto* hub = hubObject->AddComponent<AnalyticsManager>();
    hub->crossPromoImpressionTargets = settings.crossPromoImpressionTargets;
    hub->crossPromoAttributionTargets = settings.crossPromoAttributionTargets;
    auto* appsFlyer = hubObject->AddComponent<AppsFlyerSource>();
    appsFlyer->devKey = settings.devKey;
    appsFlyer->appID = settings.appID;
    appsFlyer->isDebug = settings.isDebug;
    appsFlyer->getConversionData = settings.getConversionData;
    hubObject->AddComponent<GameAnalyticsSource>();
    hubObject->AddComponent<FirebaseAnalyticsSource>();
    DontDestroyOnLoad(hubObject);

    GameObject* catalogue = GameObject::Create("AmplitudeManager");
    catalogue->AddComponent<AmplitudeCatalogue>();
    DontDestroyOnLoad(catalogue);

    GameObject* milestones = GameObject::Create("AppsFlyerEvents");
    milestones->AddComponent<AppsFlyerEvents>();
    DontDestroyOnLoad(milestones);
}

}  // namespace content
