// Asks for a rewarded video from a button and runs the scene-wired reaction to its
// result: onSuccess on Completed, onFailure on Failed, onCancellation on Cancelled.
#pragma once

#include <string>

#include "contracts/AdsTypes.h"
#include "platform/core/Core.h"

class RewardedVideoLauncher : public Component {
public:
    // Placement name passed with the request.
    std::string placement;
    Event<> onSuccess;
    Event<> onFailure;
    Event<> onCancellation;

    // Asks the ads facade for the video. With no facade or no source the request fails
    // at once, as a request with nothing loaded does.
    void Launch();

private:
    void OnResult(RewardedVideoResult result);
};
