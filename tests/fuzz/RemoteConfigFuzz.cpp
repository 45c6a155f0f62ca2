// Any file as the remote configuration: the desktop stand-in reads it into values, or into
// none with an error line, and answers every query afterwards either way.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/sdk/GameAnalyticsRemoteConfig.h"

namespace {
std::string g_folder;
std::string g_file;

void Check(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Debug::SetConsole(false);
    std::string folder = (std::filesystem::temp_directory_path() / "fuzz-remote-config-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    g_folder = folder;
    g_file = folder + "/remote_config.json";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(g_file.c_str(), "wb");
    if (!f) std::abort();
    if (size) Check(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);

    DesktopRemoteConfig config;
    config.SetFile(g_file);
    config.Update(0.f);
    Check(config.IsRemoteConfigsReady());
    Check(config.GetRemoteConfigsValueAsString("\x01 no such key", "fallback") == "fallback");
    for (const char* key : {"first_inter", "camera", "pvp_arena", ""})
        (void)config.GetRemoteConfigsValueAsString(key, "");
    return 0;
}
