#include "platform/sdk/GameAnalyticsAds.h"

#include "platform/core/Log.h"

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
    return Engine::Current()->GetSystem<DesktopGameAnalyticsAds>();
}

void DesktopGameAnalyticsAds::NewAdEvent(GAAdAction action, GAAdType type, const std::string& adSdkName,
                                         const std::string& adPlacement) {
    // Bounded: a long run keeps the latest events, not all of them.
    if (received_.size() >= 4096) received_.erase(received_.begin(), received_.begin() + 2048);
    received_.push_back({action, type, adSdkName, adPlacement});
    Debug::Log(std::string("GameAnalytics ad event: ") + ToString(action) + " " + ToString(type) + " " +
               adSdkName + " " + adPlacement);
}
