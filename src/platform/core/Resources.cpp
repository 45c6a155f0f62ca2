/*
 * Finds the data folder anew on each call: a non-empty MG_ASSETS wins, then MG_ASSETS_DIR if it
 * exists, then "assets" under the working directory.
 */
#include "platform/core/Resources.h"

#include <cstdlib>
#include <filesystem>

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

}  // namespace Resources
