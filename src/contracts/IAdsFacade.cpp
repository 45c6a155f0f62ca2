/*
 * Stands in for the ads facade without showing anything, and answers a rewarded request at once so
 * that no asker is left waiting.
 */
#include "contracts/IAdsFacade.h"

namespace {
class NoAds final : public IAdsFacade {
public:
    void CheckPlacement(const std::string&) override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
    IAdsSource* Source() const override { return nullptr; }
    void ShowRewardedVideo(const std::string&, RewardedVideoCallback callback) override {
        // Calling an empty std::function would throw, hence the test; the callback runs before
        // this method returns.
        if (callback) callback(RewardedVideoResult::Failed);
    }
};
}  // namespace

std::unique_ptr<IAdsFacade> NullService<IAdsFacade>::Make() {
    return std::make_unique<NoAds>();
}
