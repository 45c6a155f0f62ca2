// The scene registry of the game: every level scene's builder shares one copy of the
// configuration, so what registering costs grows with the number of scenes, not with its
// square. Measured in bytes handed out by the global operator new while registering.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <stdlib.h>

#include "content/GameScenes.h"
#include "platform/core/Core.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<size_t> g_bytes{0};

// Every form of the global new and delete goes through these two, so each allocation is
// released by the family that made it (AddressSanitizer checks that).
void* Allocate(size_t size, size_t alignment, bool nothrow) {
    if (g_counting.load(std::memory_order_relaxed)) g_bytes.fetch_add(size, std::memory_order_relaxed);
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t))
        p = std::malloc(size ? size : 1);
    else if (posix_memalign(&p, alignment, size ? size : 1) != 0)
        p = nullptr;
    if (!p && !nothrow) throw std::bad_alloc();
    return p;
}
[[gnu::noinline]] void Release(void* p) noexcept {
    std::free(p);
}
}  // namespace

// clang-format off
void* operator new(size_t n) { return Allocate(n, 0, false); }
void* operator new[](size_t n) { return Allocate(n, 0, false); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0, true); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0, true); }
void* operator new(size_t n, std::align_val_t a) { return Allocate(n, static_cast<size_t>(a), false); }
void* operator new[](size_t n, std::align_val_t a) { return Allocate(n, static_cast<size_t>(a), false); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(n, static_cast<size_t>(a), true); }
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(n, static_cast<size_t>(a), true); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
// clang-format on

namespace {

// The shipped monsters with `scenes` level scenes of generated names.
content::GameConfig ConfigWithScenes(int scenes) {
    content::GameConfig config;
    std::string error;
    EXPECT_TRUE(content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) << error;
    config.nameScens.clear();
    char name[40];
    for (int i = 0; i < scenes; ++i) {
        std::snprintf(name, sizeof name, "GeneratedLevelScene_%05d", i);
        config.nameScens.push_back(name);
    }
    return config;
}

size_t BytesToRegister(const content::GameConfig& config) {
    Engine engine;  // a registry of its own
    g_bytes = 0;
    g_counting = true;
    content::RegisterGameScenes(config);
    g_counting = false;
    return g_bytes;
}

TEST(GameScenesTest, RegisteringTwiceTheLevelScenesCostsAboutTwiceTheMemory) {
    const content::GameConfig small = ConfigWithScenes(500);
    const content::GameConfig large = ConfigWithScenes(1000);
    const size_t smallBytes = BytesToRegister(small);
    const size_t largeBytes = BytesToRegister(large);
    ASSERT_GT(smallBytes, 0u);
    // Linear growth doubles the bytes; a copy of the configuration in every builder quadruples them.
    EXPECT_LT(static_cast<double>(largeBytes) / static_cast<double>(smallBytes), 2.5)
        << smallBytes << " bytes for 500 scenes, " << largeBytes << " for 1000";
    // One copy of the configuration, and for each scene its name and its builder.
    g_bytes = 0;
    g_counting = true;
    const content::GameConfig copy = large;
    g_counting = false;
    const size_t configBytes = g_bytes;
    EXPECT_LT(largeBytes, 2 * configBytes + 1000 * 512)
        << configBytes << " bytes in one copy of the configuration";
}

}  // namespace
