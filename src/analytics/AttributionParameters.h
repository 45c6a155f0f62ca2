// The attribution parameters of one cross-promotion creative, as AppsFlyer takes them with
// an impression or a click: who shows it (app, device, language, address, orientation) and
// which creative it is. Built in this order every time.
#pragma once

#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/sdk/AnalyticsRecord.h"

namespace AttributionParameters {

EventParams Build(const std::string& creativeId);

// The device's IPv4 address: the last one found walking the interfaces and their unicast
// addresses in the order given; empty when there is none.
std::string LastIPv4(const std::vector<Device::NetworkAddress>& addresses);

// The screen orientation as the platform names it: "Portrait" or "LandscapeLeft".
std::string ScreenOrientationName();

}  // namespace AttributionParameters
