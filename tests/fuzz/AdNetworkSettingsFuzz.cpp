// Any text as the ad network's ads.json: it is read into settings within their ranges, or
// refused with an error naming the file, and a refusal leaves the settings as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/sdk/AdNetworkSettings.h"

namespace {
void Check(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Debug::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    AdNetworkSettings settings;
    const AdNetworkSettings before = settings;
    std::string error;
    if (ParseAdNetworkSettings(text, "ads.json", settings, error)) {
        Check(error.empty());
        Check(settings.fillPercent >= 0 && settings.fillPercent <= 100);
        Check(settings.loadLatency >= 0.0 && settings.loadLatency <= 30.0);
        Check(settings.interstitialSeconds >= 1.0 && settings.interstitialSeconds <= 60.0);
        Check(settings.rewardedSeconds >= 1.0 && settings.rewardedSeconds <= 120.0);
    } else {
        Check(error.rfind("ads.json", 0) == 0);
        Check(settings == before);
    }
    return 0;
}
