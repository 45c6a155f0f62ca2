/*
 * Gathers the source components on its own object at start, one per service, and from then on
 * passes each recorded event to the sources it is meant for. The Record methods and
 * AttributeAndOpenStore only choose a target list and a call; FanOut does the lookup and the
 * delivery for all of them. Nothing is queued, so an event recorded before Start has run reaches
 * no source.
 */
#include "analytics/AnalyticsManager.h"

#include <algorithm>

void AnalyticsManager::Start() {
    if (AnalyticsManager* older = Instance.get(); older && older != this) Destroy(&older->gameObject());
    Instance = this;

    // Emptied first, so running Start again rebuilds the lists instead of adding to them.
    sourceList.clear();
    sourceDict.clear();
    allTypes.clear();
    for (IAnalyticsSource* source : GetComponents<IAnalyticsSource>()) {
        const AnalyticsSourceType type = source->Type();
        // One source per service: a second of the same type would hear every event twice.
        if (sourceDict.count(type)) {
            Debug::LogWarning(std::string("AnalyticsManager: a second ") + ToString(type) + " source on " +
                              gameObject().name + " is left out");
            continue;
        }
        // The three containers are filled together and must stay in step: FanOut walks `allTypes`
        // and finds each source through `sourceDict`, while `sourceList` gives the order of Init.
        sourceList.emplace_back(source);
        sourceDict[type] = source;
        allTypes.push_back(type);
    }
    // An empty list becomes the types found above: with AppsFlyer and Firebase on the object, both
    // targets turn into those two. A list set in the scene is kept as it is, even when it names a
    // service that has no source.
    if (crossPromoImpressionTargets.empty()) crossPromoImpressionTargets = allTypes;
    if (crossPromoAttributionTargets.empty()) crossPromoAttributionTargets = allTypes;
    // Init comes last, when every list is complete, so a source that records something during its
    // own Init already finds the others.
    for (const Ref<IAnalyticsSource>& source : sourceList)
        if (source) source->Init();
}

void AnalyticsManager::OnDestroy() {
    Instance.Release(this);
}

// Calls the sources one after another in list order, on the caller's stack. {Firebase} reaches
// Firebase alone, while {} walks `allTypes`. A type listed twice is called twice, since the list
// is not checked for repeats.
template <typename Call>
void AnalyticsManager::FanOut(const std::vector<AnalyticsSourceType>& targets, Call call) {
    const std::vector<AnalyticsSourceType>& list = targets.empty() ? allTypes : targets;
    for (AnalyticsSourceType type : list) {
        auto it = sourceDict.find(type);
        // Covers both a service that never had a source and one whose source has since gone, which
        // leaves an empty reference in the map.
        if (it == sourceDict.end() || !it->second) {
            // Said once per type: a listed service without a source loses every event sent to it.
            if (std::find(warnedMissing_.begin(), warnedMissing_.end(), type) == warnedMissing_.end()) {
                warnedMissing_.push_back(type);
                Debug::LogWarning(std::string("AnalyticsManager: no source serves ") + ToString(type) +
                                  "; what is sent to it is skipped");
            }
            continue;
        }
        call(*it->second);
    }
}

void AnalyticsManager::RecordCrossPromoImpression(const std::string& appId, const std::string& creativeId) {
    // Before the hub started its lists are empty; the rule "empty means all" still holds then.
    FanOut(crossPromoImpressionTargets,
           [&](IAnalyticsSource& s) { s.RecordCrossPromoImpression(appId, creativeId); });
}

// Each source on the attribution list is asked in turn to open the store, so the length of that
// list decides how many requests one click makes.
void AnalyticsManager::AttributeAndOpenStore(const std::string& appId, const std::string& creativeId) {
    FanOut(crossPromoAttributionTargets,
           [&](IAnalyticsSource& s) { s.AttributeAndOpenStore(appId, creativeId); });
}

void AnalyticsManager::RecordResourceEvent(const std::string& currency, float amount,
                                           const std::string& itemType, const std::string& itemId,
                                           const std::vector<AnalyticsSourceType>& sourceTypes) {
    // Capturing by reference is enough here and in the other calls, because FanOut runs the lambda
    // before it returns and keeps no copy.
    FanOut(sourceTypes,
           [&](IAnalyticsSource& s) { s.RecordResourceEvent(currency, amount, itemType, itemId); });
}

void AnalyticsManager::RecordProgressionEvent(const std::string& progression,
                                              const std::optional<EventParams>& customParams,
                                              const std::vector<AnalyticsSourceType>& sourceTypes) {
    FanOut(sourceTypes, [&](IAnalyticsSource& s) { s.RecordProgressionEvent(progression, customParams); });
}

void AnalyticsManager::RecordErrorEvent(const std::string& message,
                                        const std::vector<AnalyticsSourceType>& sourceTypes) {
    FanOut(sourceTypes, [&](IAnalyticsSource& s) { s.RecordErrorEvent(message); });
}

void AnalyticsManager::RecordDesignEvent(const std::string& eventId,
                                         const std::optional<EventParams>& customParams,
                                         const std::vector<AnalyticsSourceType>& sourceTypes) {
    // Missing parameters are passed on as missing; each source decides what to send in their
    // place.
    FanOut(sourceTypes, [&](IAnalyticsSource& s) { s.RecordDesignEvent(eventId, customParams); });
}
