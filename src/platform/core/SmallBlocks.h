// Recycled small blocks for what the frame makes and drops all the time (routine frames
// and their records, per-component lists): a block freed goes on a list of its size and
// the next request of that size takes it, so a steady game allocates nothing. Each thread
// keeps its own lists; a block may be freed on any thread. Larger requests go to the heap.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace small_blocks {

inline constexpr size_t kLargest = 1024;

void* Allocate(size_t size);
void Free(void* p, size_t size) noexcept;

// For standard containers and std::allocate_shared.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { Free(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

// A vector lent for the length of a scope, from a stack of them kept per thread: nested
// scopes (a destroy inside a destroy) get one each. It keeps its storage between loans, so
// the snapshot lists a frame takes allocate nothing once warm. Scopes end in reverse order.
template <typename T>
class Scratch {
public:
    Scratch() : depth_(Depth()++) {
        auto& pool = Pool();
        if (pool.size() <= depth_) pool.push_back(std::make_unique<std::vector<T>>());
        list_ = pool[depth_].get();
        list_->clear();
    }
    ~Scratch() {
        list_->clear();
        --Depth();
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::vector<T>& operator*() { return *list_; }
    std::vector<T>* operator->() { return list_; }

private:
    static std::vector<std::unique_ptr<std::vector<T>>>& Pool() {
        thread_local std::vector<std::unique_ptr<std::vector<T>>> pool;
        return pool;
    }
    static size_t& Depth() {
        thread_local size_t depth = 0;
        return depth;
    }
    size_t depth_;
    std::vector<T>* list_;
};

}  // namespace small_blocks
