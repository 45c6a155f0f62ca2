// Weak references to engine objects: a Ref tests false once its target is destroyed,
// so the game can keep pointers to objects it does not own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/core/Prefetch.h"

// Every engine object owns a slot in one table of generation counters. Destruction bumps
// the counter, so a mark taken while the object lived never matches it again; the slot
// then goes to a later object, which starts at the bumped value. The slots of all live
// objects sit side by side, so checking a reference reads a few dense cache lines instead
// of a separate allocation per object, and copying one touches no shared counter.
namespace life_detail {
uint32_t* TakeSlot();
void GiveSlot(uint32_t* slot) noexcept;
}  // namespace life_detail

// Whether one engine object still lives. Copyable; an empty mark watches nothing.
class LifeMark {
public:
    LifeMark() = default;
    bool empty() const { return slot_ == nullptr; }
    bool alive() const { return slot_ && *slot_ == generation_; }
    void Prefetch() const { ::Prefetch(slot_); }

private:
    friend class EngineObject;
    LifeMark(const uint32_t* slot, uint32_t generation) : slot_(slot), generation_(generation) {}
    const uint32_t* slot_ = nullptr;
    uint32_t generation_ = 0;
};

// Base of everything the engine can destroy (game objects and components).
class EngineObject {
public:
    EngineObject() : slot_(life_detail::TakeSlot()), generation_(*slot_) {}
    virtual ~EngineObject() {
        MarkDestroyed();
        life_detail::GiveSlot(slot_);
    }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    LifeMark lifeMark() const { return {slot_, generation_}; }
    // False from the moment destruction begins (OnDestroy may still be running).
    bool alive() const { return *slot_ == generation_; }

    // Called by the engine when destruction begins; Refs test false from here on.
    void MarkDestroyed() {
        if (*slot_ == generation_) ++*slot_;
    }

private:
    uint32_t* slot_;
    uint32_t generation_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const EngineObject*>(target)->lifeMark();
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (ptr_ && life_.alive()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_ = LifeMark();
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

    // Asks the cache for the first `bytes` of the object and for the mark that says whether
    // it lives, reading neither: a gone object's address is harmless to ask for.
    void PrefetchTarget(size_t bytes = 64) const {
        if (ptr_) PrefetchBytes(ptr_, bytes);
        life_.Prefetch();
    }

private:
    T* ptr_ = nullptr;
    LifeMark life_;
};
