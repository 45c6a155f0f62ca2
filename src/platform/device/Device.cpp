/*
 * Answers questions about the machine from the environment, system files and system calls, and
 * asks the desktop to open an address or show an alert. The lookups of identifier, model,
 * language, platform and addresses, like the two desktop requests, first consult one shared set of
 * overrides and turn to the system only when the matching member is unset. One mutex guards both
 * that set and the data path; values are copied out under it, and callbacks run after it is
 * released.
 */
#include "platform/device/Device.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>

#include "platform/core/Log.h"

extern char** environ;

namespace Device {
namespace {

std::mutex& OverridesMutex() {
    static std::mutex m;
    return m;
}

Overrides& CurrentOverrides() {
    static Overrides o;
    return o;
}

// Returns a copy, so the caller can read it after the lock is gone even if another thread replaces
// the overrides meanwhile.
template <typename T>
std::optional<T> Overridden(std::optional<T> Overrides::*member) {
    std::lock_guard lock(OverridesMutex());
    return CurrentOverrides().*member;
}

// FNV-1a, 64 bits: enough to spread a machine id; this is no secret, only not the raw id.
uint64_t Fnv1a(const std::string& text, uint64_t seed) {
    uint64_t h = seed;
    // Taken as unsigned: a negative char would sign-extend in the XOR and flip the upper bits of
    // the hash.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// A file that cannot be opened gives an empty string, which DeviceModel takes as no answer.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string MachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        // The extraction stops at whitespace, so the line's newline stays out of the id; a missing
        // or empty file moves on to the next path.
        if (in >> id && !id.empty()) return id;
    }
    // No machine id (a container, say): the host name still tells machines apart.
    char host[256] = {};
    // The last byte is kept out of the call's reach and stays zero, so a name cut short is still
    // terminated.
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "unknown-device";
}

struct Language {
    const char* code;
    const char* name;
};

// ISO 639-1 codes and the English names platforms give the languages.
constexpr Language kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},      {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},    {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},     {"hi", "Hindi"},         {"hu", "Hungarian"},     {"is", "Icelandic"},
    {"id", "Indonesian"}, {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},
    {"lv", "Latvian"},    {"lt", "Lithuanian"},    {"no", "Norwegian"},     {"nb", "Norwegian"},
    {"nn", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
    {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sh", "SerboCroatian"},
    {"sk", "Slovak"},     {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
    {"th", "Thai"},       {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
};

// Cuts the locale at its first separator and looks the code up: "de_AT.UTF-8" gives "de", then
// "German"; "fr" has no separator and is taken whole. Chinese is decided before the table because
// its name depends on region or script: "zh_TW.UTF-8" is traditional, "zh_CN.UTF-8" simplified.
std::string LanguageOfLocale(const std::string& locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "Unknown";
    const std::string code = locale.substr(0, locale.find_first_of("_.@-"));
    if (code == "zh") {
        const bool traditional = locale.find("TW") != std::string::npos ||
                                 locale.find("HK") != std::string::npos ||
                                 locale.find("Hant") != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    for (const Language& l : kLanguages)
        if (code == l.code) return l.name;
    return "Unknown";
}

bool HasDesktop() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace

std::string DeviceUniqueIdentifier() {
    if (auto id = Overridden(&Overrides::uniqueIdentifier)) return *id;
    // The id derives from this text and the two seeds below; changing any of them gives the same
    // device a new identity.
    const std::string salted = "monster-game:" + MachineId();
    // Two zero-padded halves of 16 digits and the terminator.
    char out[33];
    std::snprintf(out, sizeof out, "%016llx%016llx",
                  static_cast<unsigned long long>(Fnv1a(salted, 0xcbf29ce484222325ull)),
                  static_cast<unsigned long long>(Fnv1a(salted, 0x84222325cbf29ce4ull)));
    return out;
}

std::string DeviceModel() {
    if (auto model = Overridden(&Overrides::model)) return *model;
    const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    if (!product.empty()) return vendor.empty() ? product : product + " (" + vendor + ")";
    utsname u{};
    if (uname(&u) == 0 && u.machine[0]) return u.machine;
    return "unknown";
}

std::string SystemLanguage() {
    if (auto language = Overridden(&Overrides::language)) return *language;
    // The variables in the order the C library consults them for messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable with text decides, even when it names no language: LC_ALL=C with
        // LANG=de_DE gives "Unknown".
        if (value && *value) return LanguageOfLocale(value);
    }
    return "Unknown";
}

std::string PlatformName() {
    if (auto platform = Overridden(&Overrides::platform)) return *platform;
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
    return "OSXPlayer";
#else
    return "LinuxPlayer";
#endif
}

bool IsIPhone() {
    // No branch of PlatformName returns this name, so only an override makes it true.
    return PlatformName() == "IPhonePlayer";
}

std::string BundleIdentifier() {
    return "com.marlo.monstergame";
}

std::string CompanyName() {
    return "Marlo";
}

std::vector<NetworkAddress> UnicastAddresses() {
    if (auto addresses = Overridden(&Overrides::addresses)) return *addresses;
    std::vector<NetworkAddress> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        // Sized for the longer IPv6 text, so it holds either family; other families, such as
        // link-layer entries, are passed over.
        char text[INET6_ADDRSTRLEN] = {};
        if (a->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out.push_back({a->ifa_name, 4, text});
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            if (inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text))
                out.push_back({a->ifa_name, 6, text});
        }
    }
    // The results own copies of the names and texts, so the system's list can go.
    freeifaddrs(list);
    return out;
}

bool OpenURL(const std::string& url) {
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard lock(OverridesMutex());
        // Copied so that it runs unlocked: the mutex is not recursive, and an opener that called
        // back into PlatformName or SetOverrides would block on it.
        opener = CurrentOverrides().urlOpener;
    }
    if (opener) return opener(url);
    // A web address only: the opener would also start whatever a file or another scheme names.
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.find_first_of(" \t\r\n") != std::string::npos) {
        Debug::LogWarning("OpenURL refuses \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    Debug::Log("OpenURL " + url);
    if (!HasDesktop()) {
        Debug::Log("OpenURL: no desktop to open it on");
        return false;
    }
    // The address is one argument of the opener, never a shell's text.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Debug::LogWarning("OpenURL: xdg-open cannot be started");
        return false;
    }
    // Waiting collects the child's exit status so no zombie process is left; the detached thread
    // does it without holding up the caller. True therefore means the opener started, not that a
    // page appeared.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

namespace {
std::string& DataPath() {
    static std::string path;
    return path;
}
}  // namespace

std::string PersistentDataPath() {
    std::lock_guard lock(OverridesMutex());
    return DataPath();
}

void SetPersistentDataPath(const std::string& path) {
    std::lock_guard lock(OverridesMutex());
    DataPath() = path;
}

void ShowAlert(const std::string& title, const std::string& message, const std::string& button) {
    std::function<void(const std::string&, const std::string&, const std::string&)> shower;
    {
        std::lock_guard lock(OverridesMutex());
        // Taken out of the lock for the same reason as the opener in OpenURL.
        shower = CurrentOverrides().alertShower;
    }
    if (shower) {
        shower(title, message, button);
        return;
    }
    Debug::Log("Alert \"" + title + "\": " + message + " [" + button + "]");
    // Only where the game has a window of its own: a headless run (tests, the bot) never blocks on a dialog.
    if (!HasDesktop() || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Both Return and Escape press the single button, so either key closes the dialog.
    const SDL_MessageBoxButtonData ok{
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, button.c_str()};
    // Zeroed, so the members not set below stay null: no parent window and the default colours.
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_WARNING;
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = 1;
    box.buttons = &ok;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        Debug::LogWarning(std::string("the alert cannot be shown: ") + SDL_GetError());
}

// Replaces the whole set: a member left unset here loses its earlier override.
void SetOverrides(Overrides overrides) {
    std::lock_guard lock(OverridesMutex());
    CurrentOverrides() = std::move(overrides);
}

void ClearOverrides() {
    SetOverrides({});
}

}  // namespace Device
