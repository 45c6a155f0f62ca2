// The ad events of the GameAnalytics client as the game's ad source reports them: one call
// per event with the ad action, the ad type, the ad network's name and the placement.
// They are part of the one GameAnalytics client (GameAnalyticsClient.h), whose desktop
// stand-in keeps them with the service's other events.
#pragma once

#include <string>

#include "platform/core/Services.h"

enum class GAAdAction { Clicked, Show, FailedShow, RewardReceived };
enum class GAAdType { Interstitial, RewardedVideo };

// "Clicked", "Show", "FailedShow", "RewardReceived"; "Interstitial", "RewardedVideo".
const char* ToString(GAAdAction action);
const char* ToString(GAAdType type);

class IGameAnalyticsAds {
public:
    virtual ~IGameAnalyticsAds() = default;
    virtual void NewAdEvent(GAAdAction action, GAAdType type, const std::string& adSdkName,
                            const std::string& adPlacement) = 0;
};

// Where the game finds the client: one registered for the running engine as
// IGameAnalyticsAds, else the GameAnalytics client (GameAnalytics::Current()).
class GameAnalyticsAds {
public:
    static IGameAnalyticsAds& Current();
};
