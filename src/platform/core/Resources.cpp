#include "platform/core/Resources.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef MG_ASSETS_DIR
#define MG_ASSETS_DIR ""
#endif

namespace Resources {

std::string Folder() {
    if (const char* env = std::getenv("MG_ASSETS"); env && *env) return env;
    std::error_code ec;
    if (*MG_ASSETS_DIR && std::filesystem::exists(MG_ASSETS_DIR, ec)) return MG_ASSETS_DIR;
    return "assets";
}

std::string Path(const std::string& name) {
    return Folder() + "/" + name;
}

bool ReadText(const std::string& name, std::string& out, std::string& error) {
    const std::string path = Path(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace Resources
