// The ad-mediation service's settings: the app's service key and the ad unit of each ad
// kind, read from a settings file among the app's resources. An empty ad unit switches
// its kind off. The key is configuration, never written to the log.
#pragma once

#include <string>
#include <vector>

struct AppLovinMaxSettings {
    std::string sdkKey;
    std::string bannerId;
    std::string interstitialId;
    std::string rewardedId;
    // The test devices' advertising identifiers (36-character GUIDs).
    std::vector<std::string> testDeviceAdvertisingIds;

    const std::string& SdkKey() const { return sdkKey; }
    const std::string& BannerId() const { return bannerId; }
    const std::string& InterstitialId() const { return interstitialId; }
    const std::string& RewardedId() const { return rewardedId; }

    // Reads a resource ("ScriptableObjects/AppLovinSettings" reads its .json). On a missing
    // or malformed file returns false, with `error` naming the file and the member, and
    // leaves `out` as it was.
    static bool Load(const std::string& resourceName, AppLovinMaxSettings& out, std::string& error);
    // The same from a text (`fileName` names it in errors).
    static bool Parse(const std::string& text, const std::string& fileName, AppLovinMaxSettings& out,
                      std::string& error);
};
