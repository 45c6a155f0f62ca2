/*
 * Requests a rewarded video through AdsManager and, when the result comes back, raises the one
 * scene event that matches it, provided the launcher still exists.
 */
#include "ads/RewardedVideoLauncher.h"

#include "ads/AdsManager.h"

void RewardedVideoLauncher::Launch() {
    // The result may come frames later, when this launcher's screen may be gone.
    Ref<RewardedVideoLauncher> self(this);
    AdsManager::Instance->ShowRewardedVideo(placement, [self](RewardedVideoResult result) {
        if (RewardedVideoLauncher* launcher = self.get()) launcher->OnResult(result);
    });
}

void RewardedVideoLauncher::OnResult(RewardedVideoResult result) {
    switch (result) {
        case RewardedVideoResult::Completed:
            onSuccess.Raise();
            return;
        case RewardedVideoResult::Failed:
            onFailure.Raise();
            return;
        case RewardedVideoResult::Cancelled:
            onCancellation.Raise();
            return;
    }
    // Each case above returns, so only a value that none of them names gets here; it is logged as
    // a number and no event is raised.
    Debug::LogError(
        "RewardedVideoLauncher: specified argument was out of the range of valid values. "
        "Parameter name: result, actual value: " +
        std::to_string(static_cast<int32_t>(result)));
}
