// The ads facade as the game controller and the level reach it: placements for the
// banner and interstitials, and rewarded videos. The facade component implements it and
// registers as Instance (the newest facade wins); with none, a quiet stand-in shows no
// ads and answers every rewarded video with Failed, so the asker pays nothing.
#pragma once

#include <memory>
#include <string>

#include "contracts/AdsTypes.h"
#include "contracts/IAdsSource.h"
#include "platform/core/Services.h"

class IAdsFacade {
public:
    static inline ServiceRef<IAdsFacade> Instance;

    virtual ~IAdsFacade() = default;
    // Shows or hides the banner and plays an interstitial, as the placement says.
    virtual void CheckPlacement(const std::string& placement) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    // The source itself (null without one), for what follows its banner (the free screen area).
    virtual IAdsSource* Source() const = 0;
    // Plays a rewarded video; `callback` receives exactly one result, possibly before
    // this returns (Failed at once without a source).
    virtual void ShowRewardedVideo(const std::string& placement, RewardedVideoCallback callback) = 0;
};

template <>
struct NullService<IAdsFacade> {
    static std::unique_ptr<IAdsFacade> Make();
};
