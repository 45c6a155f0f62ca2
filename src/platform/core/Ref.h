// Weak references to engine objects: a Ref tests false once its target is destroyed,
// so the game can keep pointers to objects it does not own.
#pragma once

#include <memory>
#include <type_traits>

struct LifeToken {
    bool alive = true;
};

// Base of everything the engine can destroy (game objects and components).
class EngineObject {
public:
    EngineObject() : life_(std::make_shared<LifeToken>()) {}
    virtual ~EngineObject() { life_->alive = false; }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
    // False from the moment destruction begins (OnDestroy may still be running).
    bool alive() const { return life_->alive; }

    // Called by the engine when destruction begins; Refs test false from here on.
    void MarkDestroyed() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const EngineObject*>(target)->lifeToken();
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (ptr_ && life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};
