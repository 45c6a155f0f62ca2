// The desktop data folder, following the XDG base directory rules. Every check goes through the
// error_code overloads of std::filesystem: a path that cannot even be looked at (a name too long, a
// loop of symbolic links, a parent this user may not enter) is an error to report, not an exception.
#include "platform/storage/DataFolder.h"

#include "platform/core/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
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

// The folder to use and where its name came from, for the error messages.
struct Choice {
    std::string folder;
    const char* source;
};

Choice ChooseFolder(const std::string& override) {
    if (!override.empty()) return {override, "--data-dir"};
    // The XDG rules ignore a relative XDG_DATA_HOME.
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && fs::path(xdg).is_absolute())
        return {(fs::path(xdg) / AppFolderName).string(), "XDG_DATA_HOME"};
    std::string home = HomeFolder();
    if (home.empty()) return {"", nullptr};
    return {(fs::path(home) / ".local" / "share" / AppFolderName).string(), "the home folder"};
}

// Errors that say the path itself can never name a folder; any other is the system refusing it.
bool IsBadPath(const std::error_code& ec) {
    return ec == std::errc::filename_too_long || ec == std::errc::too_many_symbolic_link_levels ||
           ec == std::errc::not_a_directory || ec == std::errc::file_exists ||
           ec == std::errc::invalid_argument;
}

DataFolder Refuse(const Choice& c, const std::string& why, bool badPath) {
    DataFolder result;
    result.error = "cannot use the data folder " + c.folder + " (from " + c.source + "): " + why;
    result.badPath = badPath;
    return result;
}

DataFolder Refuse(const Choice& c, const std::error_code& ec) {
    return Refuse(c, ec.message(), IsBadPath(ec));
}

}  // namespace

DataFolder FindDataFolder(const std::string& override) {
    const Choice c = ChooseFolder(override);
    if (c.folder.empty()) {
        DataFolder result;
        result.error = "no data folder: neither XDG_DATA_HOME nor a home folder is known (use --data-dir)";
        return result;
    }
    std::error_code ec;
    fs::file_status st = fs::status(c.folder, ec);
    if (st.type() == fs::file_type::not_found) {
        fs::create_directories(c.folder, ec);
        if (ec) return Refuse(c, ec);
        st = fs::status(c.folder, ec);
    }
    if (ec) return Refuse(c, ec);
    if (!fs::is_directory(st)) {
        return Refuse(c, fs::is_regular_file(st) ? "a file of that name is in the way" : "it is not a folder",
                      true);
    }
    // The save may be read-only, but a folder that cannot be listed or entered is no data folder.
    if (access(c.folder.c_str(), R_OK | X_OK) != 0)
        return Refuse(c, std::error_code(errno, std::generic_category()));
    DataFolder result;
    result.path = c.folder;
    return result;
}

std::string AppDataFolder(const std::string& override) {
    DataFolder folder = FindDataFolder(override);
    if (!folder.ok()) Debug::LogError("AppDataFolder: " + folder.error);
    return folder.path;
}
