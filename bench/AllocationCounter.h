// Counts every heap allocation of a benchmark program, so a frame can show it allocates
// nothing. Include in exactly one file of a program: it replaces the global new and delete.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> g_allocations{0};

namespace alloc_counter_detail {
// Out of line, so the compiler does not pair an inlined new with this free.
[[gnu::noinline]] inline void Release(void* p) noexcept { std::free(p); }
}  // namespace alloc_counter_detail

void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { alloc_counter_detail::Release(p); }
void operator delete[](void* p) noexcept { alloc_counter_detail::Release(p); }
void operator delete(void* p, size_t) noexcept { alloc_counter_detail::Release(p); }
void operator delete[](void* p, size_t) noexcept { alloc_counter_detail::Release(p); }
