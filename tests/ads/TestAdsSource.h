// An ad source for tests: records every call in order and answers rewarded requests on
// demand, either inside ShowRewardedVideo (synchronously) or later through Answer().
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "contracts/IAdsSource.h"

class TestAdsSource : public IAdsSource {
public:
    // Whether a video / an interstitial counts as loaded.
    bool rewardedLoaded = true;
    bool interstitialLoaded = true;
    // When set, a shown rewarded video reports this before ShowRewardedVideo returns.
    std::optional<RewardedVideoResult> answerAtOnce;
    bool bannerShown = false;
    Rect freeRect{0.f, 0.f, 1.f, 1.f};

    std::vector<std::string> calls;

    void PrepareBanner(BannerLocation location) override {
        calls.push_back("PrepareBanner(" + ToString(location) + ")");
    }
    void ShowBanner(const std::string& placement) override {
        calls.push_back("ShowBanner(" + placement + ")");
        bannerShown = true;
    }
    void HideBanner() override {
        calls.push_back("HideBanner");
        bannerShown = false;
    }
    void DestroyBanner() override {
        calls.push_back("DestroyBanner");
        bannerShown = false;
    }
    Rect GetCurrentRect() override { return freeRect; }
    void PrepareInterstitialAd() override { calls.push_back("PrepareInterstitialAd"); }
    void ShowInterstitialAd(const std::string& placement) override {
        calls.push_back("ShowInterstitialAd(" + placement + ")");
    }
    void PrepareRewardedVideo() override { calls.push_back("PrepareRewardedVideo"); }
    void ShowRewardedVideo(const std::string& placement, RewardedVideoCallback callback) override {
        calls.push_back("ShowRewardedVideo(" + placement + ")");
        if (!rewardedLoaded) {
            if (callback) callback(RewardedVideoResult::Failed);
            return;
        }
        if (answerAtOnce) {
            if (callback) callback(*answerAtOnce);
            return;
        }
        // A newer request replaces the pending one, as the real source does.
        pending_ = std::move(callback);
    }

    bool HasPending() const { return static_cast<bool>(pending_); }
    // Delivers the pending request's result (once); false when none is pending.
    bool Answer(RewardedVideoResult result) {
        if (!pending_) return false;
        RewardedVideoCallback cb = std::exchange(pending_, nullptr);
        cb(result);
        return true;
    }

private:
    RewardedVideoCallback pending_;
};
