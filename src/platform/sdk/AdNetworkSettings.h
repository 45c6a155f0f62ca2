// How the game's own ad network behaves on the desktop: how long the service takes to
// answer, how often it has an ad, and how long its ads run. The values come from
// "ads.json" in the data folder, every member optional:
//
//     { "loadLatency": 1.0, "initLatency": 0.25, "fillPercent": 90,
//       "interstitialSeconds": 5, "rewardedSeconds": 10, "failDisplay": false }
//
// and the --ads flag of the game overrides the fill for a whole run.
#pragma once

#include <string>
#include <string_view>

struct AdNetworkSettings {
    static constexpr const char* FileName = "ads.json";

    // Seconds of real time from a load (interstitial, rewarded, banner) to its answer.
    double loadLatency = 1.0;
    // Seconds from InitializeSdk to the initialised event.
    double initLatency = 0.25;
    // The share of loads that are answered with an ad, 0 to 100.
    double fillPercent = 90.0;
    // Seconds an interstitial runs before it can be closed.
    double interstitialSeconds = 5.0;
    // Seconds a rewarded video runs before it grants its reward.
    double rewardedSeconds = 10.0;
    // Every show fails to display, as a broken creative would.
    bool failDisplay = false;

    bool operator==(const AdNetworkSettings&) const = default;

    // "load latency 1 s, init latency 0.25 s, fill 90 %, interstitials 5 s, rewarded
    // videos 10 s", with ", display fails" when set; for the log.
    std::string Describe() const;
};

// The --ads flag: none leaves ads.json in charge.
enum class AdsOverride {
    // The fill of ads.json.
    None,
    // No ad service: the SDK never initialises and every load fails with NoFill.
    Off,
    // Every load fills.
    Fill,
    // Every load fails with NoFill.
    Fail,
};

// "off", "fill" or "fail"; false (out left alone) for anything else.
bool ParseAdsOverride(std::string_view text, AdsOverride& out);
// "none", "off", "fill", "fail".
const char* ToString(AdsOverride mode);

// Reads the settings from the text of a JSON object. On a bad document, a member of the
// wrong kind or out of its range, or a member that is no setting, it returns false with
// `error` naming `fileName` and the member, and leaves `out` unchanged.
bool ParseAdNetworkSettings(std::string_view text, const std::string& fileName, AdNetworkSettings& out,
                            std::string& error);
// The same for a file. A missing file is no error: `out` gets the defaults and `missing`
// is set.
bool ReadAdNetworkSettings(const std::string& path, AdNetworkSettings& out, std::string& error,
                           bool& missing);
