/*
 * Gathers device facts and the creative's id into one list of key and text pairs, calling the two
 * helpers here for the address and the orientation.
 */
#include "analytics/AttributionParameters.h"

#include "platform/ui/Screen.h"

namespace AttributionParameters {

std::string LastIPv4(const std::vector<Device::NetworkAddress>& addresses) {
    std::string found;
    // The loop has no early exit, so each later IPv4 entry replaces the one before.
    for (const Device::NetworkAddress& a : addresses)
        if (a.family == 4) found = a.address;
    return found;
}

std::string ScreenOrientationName() {
    // A square screen counts as "Portrait", since equal sides pass the test.
    return Screen::height >= Screen::width ? "Portrait" : "LandscapeLeft";
}

EventParams Build(const std::string& creativeId) {
    return {
        {"af_siteid", Device::BundleIdentifier()},
        {"af_ad_id", creativeId},
        {"gamer_id", Device::DeviceUniqueIdentifier()},
        {"af_model", Device::DeviceModel()},
        {"af_channel", "marlo_xpromo"},
        {"af_os", Device::PlatformName()},
        {"advanced_privacy", "true"},
        {"af_click_lookback", "7d"},
        {"af_lang", Device::SystemLanguage()},
        {"af_ip", LastIPv4(Device::UnicastAddresses())},
        {"af_ad_orientation", ScreenOrientationName()},
    };
}

}  // namespace AttributionParameters
