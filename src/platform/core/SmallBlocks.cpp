/*
 * Rounds a request up to a 16-byte class and serves it from that class's list on the calling
 * thread, falling back to operator new. Allocate pops what Free pushed, newest first.
 */
#include "platform/core/SmallBlocks.h"

#include <array>
#include <cstdlib>

namespace small_blocks {

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kClasses = kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

// The lists of one thread; what they hold goes back to the heap when the thread ends.
struct Lists {
    std::array<FreeBlock*, kClasses> heads{};
    ~Lists() {
        for (FreeBlock*& head : heads)
            while (head) {
                FreeBlock* b = head;
                head = b->next;
                ::operator delete(b);
            }
    }
};

Lists& Mine() {
    thread_local Lists lists;
    return lists;
}

// Sizes 1 to 16 give 0, 17 gives 1 and 1024 gives 63, the last list; 0 would wrap, so callers
// raise it to 1.
size_t ClassOf(size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* Allocate(size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const size_t c = ClassOf(size);
    FreeBlock*& head = Mine().heads[c];
    if (FreeBlock* b = head) {
        head = b->next;
        return b;
    }
    // The whole class size, so a recycled block fits each request of its class.
    return ::operator new((c + 1) * kGrain);
}

void Free(void* p, size_t size) noexcept {
    if (!p) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    FreeBlock*& head = Mine().heads[ClassOf(size)];
    b->next = head;
    head = b;
}

}  // namespace small_blocks
