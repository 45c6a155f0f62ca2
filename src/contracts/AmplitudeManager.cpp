#include "contracts/AmplitudeManager.h"

namespace {
// Takes every report and sends nothing: a run without analytics.
class NoEventCatalogue final : public AmplitudeManager {
public:
    void OnLevelStarted() override {}
    void OnLevelRestarted() override {}
    void OnLevelComplete() override {}
    void OnLevelFinished() override {}
    void OnLevelFailed(const std::string&) override {}
    void Inter_Completed() override {}
    void OnLevelSoundButton(bool) override {}
    void OnLevelVibroButton(bool) override {}
};
}  // namespace

std::unique_ptr<AmplitudeManager> NullService<AmplitudeManager>::Make() {
    return std::make_unique<NoEventCatalogue>();
}
