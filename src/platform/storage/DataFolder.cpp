// The desktop data folder, following the XDG base directory rules.
#include "platform/storage/DataFolder.h"

#include "platform/core/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* AppFolderName = "monster-game";

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // A service or a stripped environment may have no HOME; the password database still knows it.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "";
}

std::string DefaultFolder() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && fs::path(xdg).is_absolute()) return (fs::path(xdg) / AppFolderName).string();
    std::string home = HomeFolder();
    if (home.empty()) return "";
    return (fs::path(home) / ".local" / "share" / AppFolderName).string();
}

}  // namespace

std::string AppDataFolder(const std::string& override) {
    std::string folder = override.empty() ? DefaultFolder() : override;
    if (folder.empty()) {
        Debug::LogError("AppDataFolder: neither XDG_DATA_HOME nor a home folder is known; no data folder");
        return "";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        Debug::LogError("AppDataFolder: cannot create data folder " + folder + ": " +
                        (ec ? ec.message() : "a file of that name is in the way"));
        return "";
    }
    return folder;
}
