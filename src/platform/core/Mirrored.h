// A component setting that an engine system keeps a copy of elsewhere: a body's mass or a
// collider's size in the physics world, an object's layer. It reads and is assigned as the
// plain value. An assignment that changes the value counts one change for the whole run, so
// a system looks at its copies again only after some setting changed, not at every step.
#pragma once

#include <atomic>
#include <cstdint>

namespace mirrored {
inline std::atomic<uint64_t> g_changes{0};
// Every change of every mirrored setting so far; a system keeps the count it last looked at.
inline uint64_t Changes() {
    return g_changes.load(std::memory_order_relaxed);
}
inline void CountChange() {
    g_changes.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace mirrored

template <typename T>
class Mirrored {
public:
    constexpr Mirrored() = default;
    constexpr Mirrored(const T& v) : value_(v) {}  // NOLINT: reads as the plain value
    constexpr Mirrored(const Mirrored& other) : value_(other.value_) {}
    Mirrored& operator=(const Mirrored& other) { return *this = other.value_; }
    Mirrored& operator=(const T& v) {
        // A value that is not equal to itself (a NaN) counts as changed every time.
        if (!(value_ == v)) {
            value_ = v;
            mirrored::CountChange();
        }
        return *this;
    }
    constexpr operator const T&() const { return value_; }  // NOLINT: reads as the plain value
    constexpr const T& value() const { return value_; }
    // Members of the value, read only: write the whole value so the change is counted.
    constexpr const T* operator->() const { return &value_; }

    template <typename U>
    Mirrored& operator+=(const U& d) {
        return *this = static_cast<T>(value_ + d);
    }
    template <typename U>
    Mirrored& operator-=(const U& d) {
        return *this = static_cast<T>(value_ - d);
    }
    template <typename U>
    Mirrored& operator*=(const U& d) {
        return *this = static_cast<T>(value_ * d);
    }

private:
    T value_{};
};
