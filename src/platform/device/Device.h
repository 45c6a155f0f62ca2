// What the game may know of the device it runs on, and the few things it asks of it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Device {

// An identifier of this device for this app: the same on every run, different between
// machines, and not the machine's own id (a hash of it, salted with the app's name), so
// nothing outside can match it with other programs. 32 hexadecimal digits.
std::string DeviceUniqueIdentifier();

// The machine's model as its firmware names it ("ThinkPad X1 (LENOVO)"), else its processor
// kind ("x86_64").
std::string DeviceModel();

// The name of the system's language in English ("English", "German", "ChineseSimplified"),
// from the locale of the environment; "Unknown" when it names none.
std::string SystemLanguage();

// The running platform's name: "LinuxPlayer" on the Linux desktop, "Android" on a phone.
std::string PlatformName();
bool IsIPhone();

// The app's own identity, as its package declares it.
std::string BundleIdentifier();
std::string CompanyName();

struct NetworkAddress {
    std::string interfaceName;
    // 4 or 6.
    int family = 4;
    std::string address;
};
// Every unicast address of every network interface, in the order the system lists them.
std::vector<NetworkAddress> UnicastAddresses();

// Opens a web address with the system's browser. Only http and https addresses are opened;
// anything else is refused with a warning. False when nothing was opened.
bool OpenURL(const std::string& url);

// The app's persistent, private data folder (the --data-dir of the run); empty until the
// app has set it, and then nothing is kept between runs.
std::string PersistentDataPath();
void SetPersistentDataPath(const std::string& path);

// The platform's alert dialog with one button that only closes it. With a window system it
// is the system's message box (the frame waits for its button); without one, the alert is
// written to the log.
void ShowAlert(const std::string& title, const std::string& message, const std::string& button);

// What the machine reports, replaced (tests, and ports whose platform layer knows better).
// An unset member keeps the machine's own answer.
struct Overrides {
    std::optional<std::string> uniqueIdentifier;
    std::optional<std::string> model;
    std::optional<std::string> language;
    std::optional<std::string> platform;
    std::optional<std::vector<NetworkAddress>> addresses;
    // Receives every address OpenURL would open, instead of the browser.
    std::function<bool(const std::string&)> urlOpener;
    // Receives every alert ShowAlert would show (title, message, button).
    std::function<void(const std::string&, const std::string&, const std::string&)> alertShower;
};
void SetOverrides(Overrides overrides);
void ClearOverrides();

}  // namespace Device
