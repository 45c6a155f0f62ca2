// Asking the cache for memory that a loop reaches a few steps later. Engine objects each
// live in an allocation of their own, so a walk over a crowded room's components, agents
// or bodies misses the cache at every first touch; a request made a few items ahead hides
// most of that wait behind the work on the current item. A prefetch never faults, so an
// address that is null or no longer in use is harmless.
#pragma once

#include <cstddef>

inline void Prefetch(const void* p) {
    __builtin_prefetch(p);
}

// Every cache line of an object.
inline void PrefetchBytes(const void* p, size_t bytes) {
    const char* at = static_cast<const char*>(p);
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(at + offset);
}
