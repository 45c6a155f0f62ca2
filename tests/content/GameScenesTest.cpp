// The scene registry of the game: every level scene's builder shares one copy of the
// configuration, so what registering costs grows with the number of scenes, not with its
// square. Measured in bytes handed out by the global operator new while registering.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "content/GameScenes.h"
#include "platform/core/Core.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<size_t> g_bytes{0};

[[gnu::noinline]] void Release(void* p) noexcept {
    std::free(p);
}
}  // namespace

// Every allocation of this test program goes through here; only the measured calls count.
void* operator new(size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_bytes.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}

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
