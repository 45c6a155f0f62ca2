#include "ads/AdsManager.h"

#include <algorithm>

namespace {
bool Listed(const std::vector<std::string>& list, const std::string& placement) {
    return std::find(list.begin(), list.end(), placement) != list.end();
}
}  // namespace

void AdsManager::Awake() {
    Instance = this;
    source_ = GetComponent<IAdsSource>();
    if (!source_)
        Debug::LogError("Please place an IAdsSource component on object " + gameObject().name +
                        " for correct operation of AdsManager.");
}

void AdsManager::OnEnable() {
    IAdsSource* source = Source();
    if (!source || initSubscription_.active()) return;
    initSubscription_ = source->OnInitialized.Subscribe([this] { Init(); });
}

void AdsManager::OnDisable() {
    // The source sits on the same object and may already be gone when the object is torn
    // down; the subscription then ends quietly.
    initSubscription_.Reset();
}

void AdsManager::OnDestroy() {
    Instance.Release(this);
}

void AdsManager::Init() {
    IAdsSource* source = Source();
    if (!source) return;
    // The banner is only created here; a placement shows it later.
    source->PrepareBanner(location);
    source->PrepareInterstitialAd();
    source->PrepareRewardedVideo();
}

void AdsManager::CheckPlacement(const std::string& placement) {
    IAdsSource* source = Source();
    if (!source) return;
    // Every applied placement either shows or hides the banner.
    if (Listed(bannerPlacements, placement))
        source->ShowBanner(placement);
    else
        source->HideBanner();
    if (Listed(interstitialAdPlacements, placement)) source->ShowInterstitialAd(placement);
}

void AdsManager::HideBanner() {
    if (IAdsSource* source = Source()) source->HideBanner();
}

void AdsManager::DestroyBanner() {
    if (IAdsSource* source = Source()) source->DestroyBanner();
}

void AdsManager::ShowRewardedVideo(const std::string& placement, RewardedVideoCallback callback) {
    IAdsSource* source = Source();
    if (!source) {
        Debug::Log("AdsManager: no ads source for rewarded placement " + placement);
        if (callback) callback(RewardedVideoResult::Failed);
        return;
    }
    source->ShowRewardedVideo(placement, std::move(callback));
}
