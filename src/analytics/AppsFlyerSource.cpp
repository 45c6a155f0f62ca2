/*
 * Translates the hub's calls into calls on the AppsFlyer client. Init sets the client up and
 * starts it; after that each record method builds a name and parameters and sends them at once,
 * keeping nothing. The object is also the client's listener: conversion data is only logged, while
 * a store link is opened.
 */
#include "analytics/AppsFlyerSource.h"

#include "analytics/AttributionParameters.h"
#include "analytics/InvariantNumber.h"
#include "contracts/MarloID.h"
#include "platform/device/Device.h"

// The order matters: the debug switch, the keys and the user id are in place before StartSdk, so
// the first session is already reported under that id. With `getConversionData` off the client
// gets a null listener, and the conversion callbacks below are not registered.
void AppsFlyerSource::Init() {
    IAppsFlyer& client = AppsFlyer::Current();
    client.SetIsDebug(isDebug);
    // The phone client takes the developer key alone; the app id serves the iPhone's.
    client.InitSdk(devKey, appID, getConversionData ? static_cast<IAppsFlyerConversionData*>(this) : nullptr);
    client.SetCustomerUserId(MarloID::Value());
    client.StartSdk();
}

void AppsFlyerSource::RecordCrossPromoImpression(const std::string& appId, const std::string& creativeId) {
    const EventParams parameters = AttributionParameters::Build(creativeId);
    AppsFlyer::Current().RecordCrossPromoteImpression(appId, Device::CompanyName(), parameters);
}

// Only the first half of a click. Passing `this` brings the generated link back through
// onOpenStoreLinkGenerated, so this source must still exist when the link arrives.
void AppsFlyerSource::AttributeAndOpenStore(const std::string& appId, const std::string& creativeId) {
    const EventParams parameters = AttributionParameters::Build(creativeId);
    AppsFlyer::Current().AttributeAndOpenStore(appId, Device::CompanyName(), parameters, this);
}

// The parameters are sent as text, which is why the amount goes through InvariantText.
void AppsFlyerSource::RecordResourceEvent(const std::string& currency, float amount,
                                          const std::string& itemType, const std::string& itemId) {
    AppsFlyer::Current().SendEvent(ResourceEvent, {{"currency", currency},
                                                   {"amount", InvariantText(amount)},
                                                   {"itemType", itemType},
                                                   {"itemId", itemId}});
}

// The suffix follows the name directly: "Level 3" is sent as "Level 3Reached". Absent parameters
// become an empty set.
void AppsFlyerSource::RecordProgressionEvent(const std::string& progression,
                                             const std::optional<EventParams>& customParams) {
    AppsFlyer::Current().SendEvent(progression + ProgressionEventPrefix,
                                   customParams.value_or(EventParams{}));
}

void AppsFlyerSource::RecordErrorEvent(const std::string& message) {
    AppsFlyer::Current().SendEvent(ErrorEvent, {{"message", message}});
}

// The event id is sent unchanged, so a design event called "error" or "resourceChange" would share
// its name with the events above.
void AppsFlyerSource::RecordDesignEvent(const std::string& eventId,
                                        const std::optional<EventParams>& customParams) {
    AppsFlyer::Current().SendEvent(eventId, customParams.value_or(EventParams{}));
}

void AppsFlyerSource::onConversionDataSuccess(const std::string& conversionData) {
    Debug::Log("AppsFlyer conversion data: " + conversionData);
}

void AppsFlyerSource::onConversionDataFail(const std::string& error) {
    Debug::Log("AppsFlyer conversion data failed: " + error);
}

// Completes AttributeAndOpenStore: the player gets to the store only once this link is opened.
void AppsFlyerSource::onOpenStoreLinkGenerated(const std::string& storeLink) {
    Device::OpenURL(storeLink);
}
