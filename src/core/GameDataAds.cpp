// The game controller's gateways to the ads facade: the start-up banner,
// interstitials by placement, and the one pending rewarded-video action.
#include "ads/AdsManager.h"
#include "ads/AppLovinMaxBehaviour.h"
#include "core/GameData.h"
#include "platform/ui/Text.h"

Routine GameData::BannerRoutine() {
    co_await WaitForSeconds(3.f);
    if (AdsManager::Instance) {
        AdsManager::Instance->CheckPlacement("Banner");
    } else {
        Debug::Log("GameData: no ads facade; the banner placement is skipped");
    }
}

void GameData::OpenInterstitialAd(const std::string& placement) {
    if (AdsManager::Instance) {
        AdsManager::Instance->CheckPlacement(placement);
    } else {
        Debug::Log("GameData: no ads facade for placement " + placement);
    }
    Debug::Log("InterstitialAd placement: " + placement);
}

void GameData::OpenRewardedAd(std::function<void()> _action, const std::string& placement) {
    actionResultReward = std::move(_action);
    IAdsSource* source = AdsManager::Instance ? AdsManager::Instance->Source() : nullptr;
    if (source) {
        // The callback may arrive before this call returns; it finds the action set.
        source->ShowRewardedVideo(placement, [](RewardedVideoResult r) {
            if (GameData::ins) GameData::ins->ResultReward(r);
        });
    } else {
        // With no source there is no video: the asker hears nothing, as on a failed video.
        Debug::Log("GameData: no ads source for rewarded placement " + placement);
        ResultReward(RewardedVideoResult::Failed);
    }
    Debug::Log("ShowRewardedVideo placement: " + placement);
}

void GameData::ResultReward(RewardedVideoResult result) {
    const std::string name = ToString(result);
    Debug::Log("ResultReward " + name);
    auto action = std::move(actionResultReward);
    actionResultReward = nullptr;
    if (result == RewardedVideoResult::Completed) {
        Debug::Log("actionResultReward_______________" + name);
        if (action) action();
    }
}

bool GameData::IsInterstitialReady() {
    if (!appLovinMaxBehaviour) return false;
    return appLovinMaxBehaviour->InterstitialReady();
}

void GameData::Console(const std::string& debugText) {
    if (!console) return;
    console->text = console->text + debugText + "\n";
}
