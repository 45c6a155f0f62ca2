// What the game may know of the device it runs on.
#pragma once

#include <string>

namespace Device {

// An identifier of this device for this app: the same on every run, different between
// machines, and not the machine's own id (a hash of it, salted with the app's name), so
// nothing outside can match it with other programs. 32 hexadecimal digits.
std::string DeviceUniqueIdentifier();

}  // namespace Device
