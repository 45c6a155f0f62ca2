// A move-only void() callable, so work handed between threads can own what it carries
// (a decoded frame in a unique_ptr, a response body moved in) instead of sharing it.
#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

class Closure {
public:
    Closure() = default;
    template <typename F>
    requires(!std::same_as<std::remove_cvref_t<F>, Closure> && std::invocable<std::decay_t<F>&>)
        Closure(F&& f)
        : impl_(std::make_unique<Impl<std::decay_t<F>>>(std::forward<F>(f))) {}
    Closure(Closure&&) noexcept = default;
    Closure& operator=(Closure&&) noexcept = default;
    Closure(const Closure&) = delete;
    Closure& operator=(const Closure&) = delete;

    explicit operator bool() const { return impl_ != nullptr; }
    void operator()() { impl_->Call(); }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void Call() = 0;
    };
    template <typename F>
    struct Impl final : Base {
        template <typename G>
        explicit Impl(G&& g) : f(std::forward<G>(g)) {}
        void Call() override { f(); }
        F f;
    };
    std::unique_ptr<Base> impl_;
};
