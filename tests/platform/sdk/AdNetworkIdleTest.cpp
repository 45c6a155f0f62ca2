// The engine's frame allocates nothing with the ad network in it while no full-screen ad
// is up: a game that never shows an ad, or shows one now and then, or keeps a banner on
// the screen, pays no heap traffic for the network in its frames.
//
// This program counts its heap allocations: the global new below counts while asked to.
#include <atomic>
#include <cstdlib>
#include <new>

#include "AdNetworkTestSupport.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// AddressSanitizer keeps its own new and delete, to tell a mismatched pair: the count is
// left to the other builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCounting = false;
#else
constexpr bool kCounting = true;

namespace {
void* Allocate(size_t size) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) ++g_allocations;
    return std::malloc(size ? size : 1);
}
// Out of line, so the compiler does not pair an inlined new with this free.
[[gnu::noinline]] void Release(void* p) noexcept {
    std::free(p);
}
}  // namespace

void* operator new(size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
#endif

namespace {

class AdNetworkIdleTest : public AdNetworkTest {
protected:
    // Allocations of `frames` whole frames of the engine the network runs in.
    long FrameAllocations(int frames) {
        Frame();  // a first frame may still settle what the last call left
        g_allocations = 0;
        g_counting = true;
        for (int i = 0; i < frames; ++i) Frame();
        g_counting = false;
        return g_allocations.load();
    }
};

TEST_F(AdNetworkIdleTest, FramesAllocateNothingWhileNoAdIsUp) {
    if (!kCounting) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    struct Case {
        const char* label;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"a network nobody asked for anything", [] {}},
        {"after a rewarded video was watched and closed",
         [&] {
             net->SetWatched(false);
             LoadReady(true, "r");
             net->ShowRewardedAd("r", "revive");
             Run(11.0);
             ASSERT_FALSE(net->fullscreenShowing());
         }},
        {"with a banner on the screen",
         [&] {
             net->CreateBanner("b", AdViewPosition::BottomCenter);
             net->ShowBanner("b");
             Run(1.1);
             ASSERT_TRUE(net->bannerView("b")->content->activeSelf());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.setUp();
        ASSERT_EQ(net->answersWaiting(), 0u);
        EXPECT_EQ(FrameAllocations(120), 0);
    }
    // The counter counts: the frames of an ad that grants its reward and closes do allocate.
    net->SetWatched(false);
    LoadReady(true, "up");
    net->ShowRewardedAd("up", "revive");
    EXPECT_GT(FrameAllocations(11 * 60), 0);
}

}  // namespace
