// Shared libraries opened while the game runs rather than when it starts. A library the game
// links is mapped and relocated, with everything it depends on, before the first frame; one
// that only some runs use (the video codecs, the HTTP client) is cheaper opened on first use.
#pragma once

#include <atomic>
#include <initializer_list>
#include <string>

namespace SharedLibrary {

// Opens `soname` for the rest of the run (null, with `error` naming it and why, when it
// cannot be).
void* Open(const char* soname, std::string& error);
// The address of `name` in any of `libraries`, or null.
void* Find(std::initializer_list<void*> libraries, const char* name);
// Points `slot` (a function pointer) at `name` in any of `libraries`. False when it is in none,
// and `error`, if still empty, then says "<what> has no <name>".
template <class Fn>
bool Bind(std::initializer_list<void*> libraries, const char* name, Fn& slot, const std::string& what,
          std::string& error) {
    void* found = Find(libraries, name);
    slot = reinterpret_cast<Fn>(found);
    if (!found && error.empty()) error = what + " has no " + name;
    return found != nullptr;
}

// A library's table of functions as its opening left it: whole, or an error saying why not.
template <class Api>
struct Opening {
    Api api{};
    bool ok = false;
    std::string error;

    const Api* Result(std::string& why) const {
        if (ok) return &api;
        why = error;
        return nullptr;
    }
};

// A table opened once for the rest of the run by `OpenFn`, on the first Get (from any thread:
// later callers wait for the first), and whether it has been opened whole, which asks nothing.
template <class Api, Opening<Api> (*OpenFn)()>
struct Once {
    static const Api* Get(std::string& error) {
        static const Opening<Api> loaded = [] {
            Opening<Api> out = OpenFn();
            opened = out.ok;
            return out;
        }();
        return loaded.Result(error);
    }
    static bool Opened() { return opened; }

private:
    static inline std::atomic<bool> opened{false};
};

// Opens `soname` and points each slot of a fresh table at its function: `bindAll(api, find)`
// calls `find("name", api.slot)` for every one. A library that does not load, or lacks a function,
// leaves the opening with an error that starts with `prefix` (the subsystem that asked).
template <class Api, class BindAll>
Opening<Api> OpenTable(const char* soname, const std::string& prefix, BindAll bindAll) {
    Opening<Api> out;
    std::string why;
    void* library = Open(soname, why);
    if (!library) {
        out.error = prefix + ": " + why;
        return out;
    }
    bool all = true;
    const std::string what = prefix + ": " + soname;
    bindAll(out.api,
            [&](const char* name, auto& slot) { all = Bind({library}, name, slot, what, out.error) && all; });
    out.ok = all;
    return out;
}

}  // namespace SharedLibrary
