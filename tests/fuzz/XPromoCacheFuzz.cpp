// Any file as the cross-promotion cache file: the cache manager loads it or falls back to
// the built-in list (rewriting the file), answers its schedule, and the rotation picks a
// video of a usable project or none; nothing it reads sends a file operation outside its
// data folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/core/Core.h"
#include "platform/storage/Settings.h"
#include "xpromo/CacheManager.h"

namespace {
std::string g_folder;

void Check(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Debug::SetConsole(false);
    std::string folder = (std::filesystem::temp_directory_path() / "fuzz-xpromo-cache-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    g_folder = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine engine;
    Settings settings;
    settings.OpenInMemory();
    Settings::SetCurrent(&settings);
    auto* cache = GameObject::Create("XPromoCache")->AddComponent<CacheManager>();
    cache->dataFolder = g_folder;
    const std::string file = cache->CacheFilePath();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::abort();
    if (size) Check(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);

    cache->FindCacheFile();
    (void)cache->TimeToUpdate();
    // Whatever was read, the cache file now reads back as a list.
    ProjectsList list;
    std::string error;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    Check(in != nullptr);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
    std::fclose(in);
    Check(ParseProjectsList(text, list, error));

    const std::vector<Project> usable = SearchProject(cache->currentCacheProjectList.projects);
    const CacheManager::Selection pick = CacheManager::RotationSelection(usable);
    Check(pick.found() == !usable.empty());
    if (pick.found()) {
        const Creative& c =
            usable[static_cast<size_t>(pick.project)].creatives[static_cast<size_t>(pick.creative)];
        if (CacheManager::IsSafeCreativeId(c.creativeId))
            Check(std::filesystem::path(cache->VideoPath(c.creativeId)).parent_path() == g_folder);
    }
    Settings::SetCurrent(nullptr);
    return 0;
}
