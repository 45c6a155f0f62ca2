// The ad events of the GameAnalytics client as the game's ad source reports them: one call
// per event with the ad action, the ad type, the ad network's name and the placement.
// The desktop stand-in keeps what it receives (and logs it) so a run can be checked.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Services.h"

enum class GAAdAction { Clicked, Show, FailedShow, RewardReceived };
enum class GAAdType { Interstitial, RewardedVideo };

// "Clicked", "Show", "FailedShow", "RewardReceived"; "Interstitial", "RewardedVideo".
const char* ToString(GAAdAction action);
const char* ToString(GAAdType type);

struct GAAdEvent {
    GAAdAction action;
    GAAdType type;
    std::string adSdkName;
    std::string adPlacement;
};

class IGameAnalyticsAds {
public:
    virtual ~IGameAnalyticsAds() = default;
    virtual void NewAdEvent(GAAdAction action, GAAdType type, const std::string& adSdkName,
                            const std::string& adPlacement) = 0;
};

// Where the game finds the client: the one registered for the running engine, else the
// engine's desktop stand-in.
class GameAnalyticsAds {
public:
    static IGameAnalyticsAds& Current();
};

class DesktopGameAnalyticsAds final : public EngineSystem, public IGameAnalyticsAds {
public:
    void NewAdEvent(GAAdAction action, GAAdType type, const std::string& adSdkName,
                    const std::string& adPlacement) override;
    const std::vector<GAAdEvent>& received() const { return received_; }

private:
    std::vector<GAAdEvent> received_;
};
