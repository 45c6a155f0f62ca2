// Multicast events. Raising delivers at once to every handler subscribed when the raise
// began; raising with no handler is a no-op. Subscribe returns a scoped Subscription that
// unsubscribes when it goes away, so a component that keeps it as a member cannot leave a
// dangling handler behind; the event may also go first, and the subscription then ends
// quietly. AddListener is for a handler that lives as long as the event itself (a scene
// builder wiring a button to its own reaction).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Remove(int token) = 0;
};
}  // namespace detail

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, int token) : core_(std::move(core)), token_(token) {}
    Subscription(Subscription&& other) noexcept : core_(std::move(other.core_)), token_(other.token_) {
        other.token_ = 0;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core_ = std::move(other.core_);
            token_ = other.token_;
            other.token_ = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Unsubscribes now; harmless when already ended or when the event is gone.
    void Reset() {
        if (token_ == 0) return;
        if (auto core = core_.lock()) core->Remove(token_);
        core_.reset();
        token_ = 0;
    }
    // Still subscribed to an event that still exists.
    bool active() const { return token_ != 0 && !core_.expired(); }

private:
    std::weak_ptr<detail::EventCore> core_;
    int token_ = 0;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : core_(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Subscribe(Handler handler) { return Subscription(core_, core_->Add(std::move(handler))); }
    void AddListener(Handler handler) { core_->Add(std::move(handler)); }

    void Raise(Args... args) {
        // Held for the raise: a handler may destroy the object that owns this event.
        std::shared_ptr<Core> core = core_;
        ++core->raising;
        const size_t count = core->handlers.size();  // added during the raise wait for the next one
        for (size_t i = 0; i < count; ++i) {
            // In place: a deque keeps elements where they are while handlers subscribe,
            // and nothing is erased until the outermost raise ends.
            if (core->handlers[i].token != 0) core->handlers[i].fn(args...);
        }
        if (--core->raising == 0) core->Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    // Drops every handler; their subscriptions end quietly.
    void Clear() {
        for (auto& h : core_->handlers) h.token = 0;
        if (core_->raising == 0) core_->Compact();
    }
    size_t count() const {
        size_t n = 0;
        for (auto& h : core_->handlers) n += h.token != 0;
        return n;
    }

private:
    struct Entry {
        int token;
        Handler fn;
    };
    struct Core final : detail::EventCore {
        int Add(Handler fn) {
            const int token = ++lastToken;
            handlers.push_back({token, std::move(fn)});
            return token;
        }
        void Remove(int token) override {
            for (auto& h : handlers)
                if (h.token == token) h.token = 0;
            if (raising == 0) Compact();
        }
        void Compact() {
            std::erase_if(handlers, [](const Entry& e) { return e.token == 0; });
        }
        std::deque<Entry> handlers;
        int lastToken = 0;
        int raising = 0;
    };
    std::shared_ptr<Core> core_;
};
