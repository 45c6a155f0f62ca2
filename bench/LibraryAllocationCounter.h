// Counts the heap allocations Bullet and Detour make through their own allocators (which
// the global operator new never sees). Install once, before either library allocates
// anything, so every block it frees came from the counting allocator.
#pragma once

#include <LinearMath/btAlignedAllocator.h>
#include <recastnavigation/DetourAlloc.h>

#include <atomic>
#include <cstdlib>

inline std::atomic<long> g_libraryAllocations{0};

namespace library_alloc_detail {
inline void* BulletAlloc(size_t size) {
    ++g_libraryAllocations;
    return std::malloc(size);
}
inline void BulletFree(void* p) {
    std::free(p);
}
inline void* DetourAlloc(size_t size, dtAllocHint) {
    ++g_libraryAllocations;
    return std::malloc(size);
}
inline void DetourFree(void* p) {
    std::free(p);
}
}  // namespace library_alloc_detail

inline void CountLibraryAllocations() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&library_alloc_detail::BulletAlloc, &library_alloc_detail::BulletFree);
        dtAllocSetCustom(&library_alloc_detail::DetourAlloc, &library_alloc_detail::DetourFree);
        return true;
    }();
    (void)installed;
}
