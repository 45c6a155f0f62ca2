/*
 * Gives the error codes their log names and supplies the client used when no ad service is
 * registered. That client is inert: setters, loads and shows do nothing, the queries answer "not
 * ready" or zero, and no event is raised. Game code can therefore call it in any order without
 * testing for a service first.
 */
#include "platform/sdk/AdMediationClient.h"

std::string ToString(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::Unspecified:
            return "Unspecified";
        case AdErrorCode::NoFill:
            return "NoFill";
        case AdErrorCode::AdLoadFailed:
            return "AdLoadFailed";
        case AdErrorCode::AdDisplayFailed:
            return "AdDisplayFailed";
        case AdErrorCode::NetworkError:
            return "NetworkError";
        case AdErrorCode::NetworkTimeout:
            return "NetworkTimeout";
        case AdErrorCode::NoNetwork:
            return "NoNetwork";
        case AdErrorCode::FullscreenAdAlreadyShowing:
            return "FullscreenAdAlreadyShowing";
        case AdErrorCode::FullscreenAdNotReady:
            return "FullscreenAdNotReady";
    }
    // The switch has no default, so a service code cast into the enum without being listed falls
    // through to here: 7 gives "Unknown(7)".
    return "Unknown(" + std::to_string(static_cast<int32_t>(code)) + ")";
}

namespace {
// No ad service in this run: it never initialises, nothing ever loads.
class NoAdMediation final : public IAdMediationClient {
public:
    bool IsInitialized() const override { return false; }
    void SetSdkKey(const std::string&) override {}
    void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>&) override {}
    void SetUserId(const std::string&) override {}
    // No OnSdkInitializedEvent follows, so start-up must not wait for one without a way out.
    void InitializeSdk() override {}
    void CreateBanner(const std::string&, AdViewPosition) override {}
    void SetBannerBackgroundColor(const std::string&, const Color&) override {}
    void SetBannerPlacement(const std::string&, const std::string&) override {}
    void SetBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void DestroyBanner(const std::string&) override {}
    Rect GetBannerLayout(const std::string&) const override { return {}; }
    // Zero height means that a layout which reserves room by this value reserves none.
    float GetAdaptiveBannerHeight(float) const override { return 0.f; }
    // Neither a loaded nor a load-failed event answers, so a caller that retries on failure is not
    // set going here.
    void LoadInterstitial(const std::string&) override {}
    bool IsInterstitialReady(const std::string&) const override { return false; }
    void ShowInterstitial(const std::string&, const std::string&) override {}
    void LoadRewardedAd(const std::string&) override {}
    bool IsRewardedAdReady(const std::string&) const override { return false; }
    void ShowRewardedAd(const std::string&, const std::string&) override {}
};
}  // namespace

// The caller owns the result; the client has no state, so separate instances behave alike.
std::unique_ptr<IAdMediationClient> NullService<IAdMediationClient>::Make() {
    return std::make_unique<NoAdMediation>();
}
