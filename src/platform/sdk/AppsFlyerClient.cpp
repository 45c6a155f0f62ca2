/*
 * Calls to the AppsFlyer client become analytics records here, and the answers a phone would give
 * are made up on the spot. InitSdk must come before StartSdk; until a start succeeds, records
 * still pass through Keep but are marked as dropped with the reason. Keep is the one way out to
 * DesktopAnalytics, stamping the service and user id on each record. Receivers are called
 * directly, before the method that triggers them returns.
 */
#include "platform/sdk/AppsFlyerClient.h"

#include <cctype>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/sdk/AnalyticsRules.h"
#include "platform/sdk/DesktopAnalytics.h"

namespace {

// Works byte by byte, so "a b" becomes "a%20b" and a UTF-8 letter becomes several escapes. The
// unsigned loop variable keeps each escape at two digits, which with the percent sign and the
// terminator fills hex exactly.
std::string UrlEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

IAppsFlyer& AppsFlyer::Current() {
    if (IAppsFlyer* set = CurrentServices().Find<IAppsFlyer>()) return *set;
    return Engine::Current()->GetSystem<DesktopAppsFlyer>();
}

// An empty key still counts as initialised, so that StartSdk can name the right failure. The
// receiver is kept as a bare pointer and must outlive the calls to StartSdk.
void DesktopAppsFlyer::InitSdk(const std::string& devKey, const std::string& appId,
                               IAppsFlyerConversionData* receiver) {
    // The key is the app's credential with the service: it is kept to itself, never logged.
    hasKey_ = !devKey.empty();
    appId_ = appId;
    receiver_ = receiver;
    initialised_ = true;
}

void DesktopAppsFlyer::StartSdk() {
    if (!initialised_ || !hasKey_) {
        Debug::LogError(initialised_
                            ? "AppsFlyer: no developer key; the SDK does not start"
                            : "AppsFlyer: started before it was initialised; the SDK does not start");
        if (receiver_) receiver_->onConversionDataFail("the SDK did not start");
        return;
    }
    // A repeated start adds no second launch record and does not call the receiver again.
    if (started_) return;
    // Set before Keep is called, which would otherwise mark the launch record as dropped.
    started_ = true;
    Debug::Log("AppsFlyer started" + (customerUserId_.empty() ? std::string() : " for " + customerUserId_));
    AnalyticsRecord launch;
    launch.service = AnalyticsService::AppsFlyer;
    launch.kind = "session";
    launch.event = "launch";
    launch.Text("appId", appId_);
    Keep(std::move(launch));
    // The desktop has no install referrer: every install is organic.
    if (receiver_)
        receiver_->onConversionDataSuccess("{\"af_status\":\"Organic\",\"af_message\":\"organic install\"}");
}

void DesktopAppsFlyer::Keep(AnalyticsRecord record) {
    record.service = AnalyticsService::AppsFlyer;
    record.installId = customerUserId_;
    // A record that was already dropped keeps its first reason. SendEvent therefore checks the
    // name before calling Keep.
    if (!started_ && !record.dropped)
        AnalyticsRules::Drop(record, initialised_ && !hasKey_ ? "AppsFlyer never started (no developer key)"
                                                              : "AppsFlyer has not been started");
    if (debug_) Debug::Log("AppsFlyer: " + record.kind + " " + record.event);
    DesktopAnalytics::Current().Record(record);
}

void DesktopAppsFlyer::SendEvent(const std::string& eventName, const EventParams& eventValues) {
    AnalyticsRecord record;
    record.event = eventName;
    record.Texts(eventValues);
    AnalyticsRules::CheckAppsFlyerEventName(eventName, record);
    Keep(std::move(record));
}

void DesktopAppsFlyer::RecordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                                    const EventParams& parameters) {
    AnalyticsRecord record;
    record.kind = "crossPromoImpression";
    record.event = appId;
    record.Text("campaign", campaign).Texts(parameters);
    Keep(std::move(record));
}

void DesktopAppsFlyer::AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                             const EventParams& parameters, IAppsFlyerUserInvite* receiver) {
    AnalyticsRecord record;
    record.kind = "attributeAndOpenStore";
    record.event = appId;
    record.Text("campaign", campaign).Texts(parameters);
    Keep(std::move(record));
    // The click is recorded above even when the client has not started; only the link depends on a
    // start and a receiver.
    if (!started_ || !receiver) return;
    // The attribution rides in the store's referrer, as the service's own links carry it.
    std::string referrer = "pid=af_cross_promotion&c=" + UrlEncode(campaign);
    // Each part is encoded here and the whole referrer once more below, so its & and = do not
    // split the store link's own query: campaign "a b" becomes "c=a%20b", then "c%3Da%2520b".
    for (const auto& [key, value] : parameters) referrer += "&" + UrlEncode(key) + "=" + UrlEncode(value);
    receiver->onOpenStoreLinkGenerated("https://play.google.com/store/apps/details?id=" + UrlEncode(appId) +
                                       "&referrer=" + UrlEncode(referrer));
}
