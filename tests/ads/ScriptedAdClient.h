// An ad-mediation client for tests: records what the source asks of it, keeps which ads are
// loaded, and raises the service's events when the test says so.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/sdk/AdMediationClient.h"

// Stands in for the mediation service by writing most requests down as text and answering queries
// from public fields the test sets. Nothing here advances by itself: initializing does not set the
// initialized flag, loading does not make an ad ready, and no event is raised by a request. The
// test therefore plays the service, changing the fields and raising events through Events() in the
// order it wants to examine.
class ScriptedAdClient final : public IAdMediationClient {
public:
    bool initialized = false;
    std::vector<std::string> calls;
    // Filled only by the test. Showing an ad removes its id, so the id must be inserted again
    // before a second ad counts as ready.
    std::set<std::string> loaded;  // ad unit ids with an ad ready
    Rect bannerLayout{0.f, 0.f, 540.f, 84.f};
    float adaptiveHeight = 84.f;
    std::string sdkKey, userId;
    std::vector<std::string> testDevices;

    bool IsInitialized() const override { return initialized; }
    // This setter and the ones for test devices and user id keep just the latest value and add
    // nothing to calls, so their order relative to InitializeSdk cannot be read from the list.
    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids) override {
        testDevices = ids;
    }
    void SetUserId(const std::string& id) override { userId = id; }
    void InitializeSdk() override { calls.push_back("InitializeSdk"); }
    void CreateBanner(const std::string& id, AdViewPosition p) override {
        // The position is logged as its underlying number: id "b" with a position of value 1 gives
        // "CreateBanner(b,1)".
        calls.push_back("CreateBanner(" + id + "," + std::to_string(static_cast<int>(p)) + ")");
    }
    // The color is dropped, so a test can check that one was set but not which.
    void SetBannerBackgroundColor(const std::string& id, const Color&) override {
        calls.push_back("SetBannerBackgroundColor(" + id + ")");
    }
    void SetBannerPlacement(const std::string& id, const std::string& placement) override {
        calls.push_back("SetBannerPlacement(" + id + "," + placement + ")");
    }
    void SetBannerExtraParameter(const std::string& id, const std::string& k, const std::string& v) override {
        calls.push_back("SetBannerExtraParameter(" + id + "," + k + "," + v + ")");
    }
    void ShowBanner(const std::string& id) override { calls.push_back("ShowBanner(" + id + ")"); }
    void HideBanner(const std::string& id) override { calls.push_back("HideBanner(" + id + ")"); }
    void DestroyBanner(const std::string& id) override { calls.push_back("DestroyBanner(" + id + ")"); }
    Rect GetBannerLayout(const std::string&) const override { return bannerLayout; }
    // Ignores the width it is given and returns the same height for any screen.
    float GetAdaptiveBannerHeight(float) const override { return adaptiveHeight; }
    void LoadInterstitial(const std::string& id) override { calls.push_back("LoadInterstitial(" + id + ")"); }
    bool IsInterstitialReady(const std::string& id) const override { return loaded.count(id) > 0; }
    void ShowInterstitial(const std::string& id, const std::string& placement) override {
        calls.push_back("ShowInterstitial(" + id + "," + placement + ")");
        // Readiness turns false before the call returns. An id that was never loaded is still
        // logged, and the erase does nothing.
        loaded.erase(id);
    }
    void LoadRewardedAd(const std::string& id) override { calls.push_back("LoadRewardedAd(" + id + ")"); }
    bool IsRewardedAdReady(const std::string& id) const override { return loaded.count(id) > 0; }
    void ShowRewardedAd(const std::string& id, const std::string& placement) override {
        calls.push_back("ShowRewardedAd(" + id + "," + placement + ")");
        loaded.erase(id);
    }

    // Compares whole entries, arguments included: "ShowBanner(b)" is counted, while "ShowBanner"
    // alone matches none.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    static AdMediationEvents& Events() { return AdMediationEvents::Current(); }
    static AdInfo Info(const std::string& placement = "p") {
        // The values are matched by position, so they depend on the order of the fields in AdInfo.
        return {"", placement, "creative-1", "HouseNet", 0.0};
    }
};
