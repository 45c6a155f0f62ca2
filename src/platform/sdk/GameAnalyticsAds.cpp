/*
 * Turns ad actions and types into the words that analytics records and logs carry, and picks who
 * receives ad events: a service registered for ads alone comes first, then whichever GameAnalytics
 * client is current.
 */
#include "platform/sdk/GameAnalyticsAds.h"

#include "platform/sdk/GameAnalyticsClient.h"

const char* ToString(GAAdAction action) {
    switch (action) {
        case GAAdAction::Clicked:
            return "Clicked";
        case GAAdAction::Show:
            return "Show";
        case GAAdAction::FailedShow:
            return "FailedShow";
        case GAAdAction::RewardReceived:
            return "RewardReceived";
    }
    // Reached only by a value cast into the enum from outside its enumerators.
    return "Unknown";
}

const char* ToString(GAAdType type) {
    switch (type) {
        case GAAdType::Interstitial:
            return "Interstitial";
        case GAAdType::RewardedVideo:
            return "RewardedVideo";
    }
    return "Unknown";
}

IGameAnalyticsAds& GameAnalyticsAds::Current() {
    if (IGameAnalyticsAds* set = CurrentServices().Find<IGameAnalyticsAds>()) return *set;
    return GameAnalytics::Current();
}
