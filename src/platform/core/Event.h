// Multicast events: subscribe returns a token, raising delivers at once to every
// handler subscribed when the raise began. Raising with no handler is a no-op.
#pragma once

#include <functional>
#include <utility>
#include <deque>

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Token Subscribe(Handler handler) {
        Token t = ++lastToken_;
        handlers_.push_back({t, std::move(handler)});
        return t;
    }
    Token operator+=(Handler handler) { return Subscribe(std::move(handler)); }

    void Unsubscribe(Token token) {
        for (auto& h : handlers_)
            if (h.token == token) h.token = 0;
        if (raising_ == 0) Compact();
    }
    void operator-=(Token token) { Unsubscribe(token); }

    void Raise(Args... args) {
        ++raising_;
        const size_t count = handlers_.size();  // added during the raise wait for the next one
        for (size_t i = 0; i < count; ++i) {
            // In place: a deque keeps elements where they are while handlers subscribe,
            // and nothing is erased until the outermost raise ends.
            if (handlers_[i].token != 0) handlers_[i].fn(args...);
        }
        if (--raising_ == 0) Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    void Clear() {
        for (auto& h : handlers_) h.token = 0;
        if (raising_ == 0) Compact();
    }
    size_t count() const {
        size_t n = 0;
        for (auto& h : handlers_) n += h.token != 0;
        return n;
    }

private:
    struct Entry {
        Token token;
        Handler fn;
    };
    void Compact() {
        std::erase_if(handlers_, [](const Entry& e) { return e.token == 0; });
    }
    std::deque<Entry> handlers_;
    Token lastToken_ = 0;
    int raising_ = 0;
};
