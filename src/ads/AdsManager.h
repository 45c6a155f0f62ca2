// The ads facade: the one door through which the game asks for advertising. It decides
// per placement whether the banner shows and whether an interstitial plays, prepares
// all three ad kinds once the source reports its service ready, and exposes the source
// for rewarded videos:
//
//     AdsManager::Instance->CheckPlacement(Placements::GUIRestart);
//     AdsManager::Instance->ShowRewardedVideo(Placements::FailRevive, [](RewardedVideoResult r) { ... });
#pragma once

#include <string>
#include <vector>

#include "contracts/AdsTypes.h"
#include "contracts/IAdsFacade.h"
#include "contracts/IAdsSource.h"
#include "platform/core/Core.h"

class AdsManager : public Component, public IAdsFacade {
public:
    // Instance (of IAdsFacade) is the newest facade created; every creation overwrites it
    // (no duplicate check and no destruction of older ones). Cleared when the facade it
    // names is destroyed.

    // Scene data.
    BannerLocation location = BannerLocation::Top;
    // Placements on which the banner is visible.
    std::vector<std::string> bannerPlacements;
    // Placements that show an interstitial.
    std::vector<std::string> interstitialAdPlacements;

    // The IAdsSource found on this object at creation, or null (none, or since destroyed).
    IAdsSource* Source() const override { return source_.get(); }

    // Shows or hides the banner (shown exactly when listed in bannerPlacements), then plays
    // an interstitial when listed in interstitialAdPlacements. Exact, case-sensitive match.
    void CheckPlacement(const std::string& placement) override;
    void HideBanner() override;
    void DestroyBanner() override;
    void ShowRewardedVideo(const std::string& placement, RewardedVideoCallback callback) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Run when the source reports its service initialised.
    void Init();

    Ref<IAdsSource> source_;
    Subscription initSubscription_;
};
