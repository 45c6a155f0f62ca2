// The game controller's gateways to the ads facade: the start-up banner,
// interstitials by placement, and the one pending rewarded-video action.
#include "contracts/IAdMediationSource.h"
#include "contracts/IAdsFacade.h"
#include "core/GameData.h"
#include "platform/ui/Text.h"

Routine GameData::BannerRoutine() {
    co_await WaitForSeconds(3.f);
    IAdsFacade::Instance->CheckPlacement("Banner");
}

void GameData::OpenInterstitialAd(const std::string& placement) {
    if (Quiet()) return;
    IAdsFacade::Instance->CheckPlacement(placement);
    Debug::Log("InterstitialAd placement: " + placement);
}

void GameData::OpenRewardedAd(std::function<void()> _action, const std::string& placement) {
    if (Quiet()) return;
    actionResultReward = std::move(_action);
    // The callback may arrive before this call returns; it finds the action set. With no
    // source there is no video: the asker hears nothing, as on a failed video.
    IAdsFacade::Instance->ShowRewardedVideo(placement,
                                            [](RewardedVideoResult r) { GameData::ins->ResultReward(r); });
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
