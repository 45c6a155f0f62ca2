// Any text as the analytics services' analytics.json: it is read into settings whose
// collector is a checked address and whose timeout is within its range, or refused with an
// error naming the file, and a refusal leaves the settings as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsServiceSettings.h"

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
    AnalyticsServiceSettings settings;
    settings.collector = "https://before.example";
    const AnalyticsServiceSettings before = settings;
    std::string error, why;
    if (ParseAnalyticsServiceSettings(text, "analytics.json", settings, error)) {
        Check(error.empty());
        Check(settings.collector.empty() || CheckCollectorAddress(settings.collector, why));
        Check(settings.timeoutSeconds >= 1.0 && settings.timeoutSeconds <= 120.0);
    } else {
        Check(error.rfind("analytics.json", 0) == 0);
        Check(settings == before);
    }
    // The address check alone, on the raw text: it never throws or reads past the end.
    CheckCollectorAddress(text, why);
    return 0;
}
