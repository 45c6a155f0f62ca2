// The run-long controllers, looked up by what they are. A lookup returns the registered
// one, or a quiet stand-in that does nothing and says so once in the debug log, so the
// callers never write a null branch of their own. Each engine owns its registry: a new
// engine (a test, a restart) starts with none registered and fresh stand-ins.
//
//     template <> struct NullService<PauseGame> { static std::unique_ptr<PauseGame> Make(); };
//     static inline ServiceRef<PauseGame> ins;   // in the controller
//     PauseGame::ins = this;                     // registers (in Awake)
//     PauseGame::ins->MuteSound(true);           // the registered one, or the stand-in
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// Specialised next to each controller that can be looked up: builds the stand-in.
template <typename T>
struct NullService;

class Services {
public:
    Services() = default;
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The newest registration wins.
    template <typename T>
    void Register(T* impl) {
        Slot<T>().current = impl;
    }
    // Clears the slot only while it still holds `impl`: an older instance going away
    // leaves a newer registration in place.
    template <typename T>
    void Unregister(const T* impl) {
        auto& s = Slot<T>();
        if (s.current == impl) s.current = nullptr;
    }
    // The registered one, or null.
    template <typename T>
    T* Find() {
        const size_t id = TypeId<T>();
        if (id >= slots_.size() || !slots_[id]) return nullptr;
        return static_cast<TypedSlot<T>*>(slots_[id].get())->current;
    }
    // The registered one, or the stand-in.
    template <typename T>
    T& Get() {
        if (T* found = Find<T>()) return *found;
        auto& s = Slot<T>();
        if (!s.standIn) {
            s.standIn = NullService<T>::Make();
            LogStandIn(typeid(T).name());
        }
        return *s.standIn;
    }

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
    };
    template <typename T>
    struct TypedSlot final : SlotBase {
        T* current = nullptr;
        std::unique_ptr<T> standIn;
    };

    // A small dense number per looked-up type, so a lookup is an index, not a hash.
    static size_t NextTypeId();
    template <typename T>
    static size_t TypeId() {
        static const size_t id = NextTypeId();
        return id;
    }
    template <typename T>
    TypedSlot<T>& Slot() {
        const size_t id = TypeId<T>();
        if (id >= slots_.size()) slots_.resize(id + 1);
        if (!slots_[id]) slots_[id] = std::make_unique<TypedSlot<T>>();
        return *static_cast<TypedSlot<T>*>(slots_[id].get());
    }
    static void LogStandIn(const char* typeName);

    std::vector<std::unique_ptr<SlotBase>> slots_;
};

// The registry of the running engine (or of no engine: a registry that outlives none).
Services& CurrentServices();

// The static entry point a controller keeps (`GameData::ins`, `AdsManager::Instance`):
// holds no state itself; it reads and writes the current engine's registry.
template <typename T>
class ServiceRef {
public:
    T* operator->() const { return &CurrentServices().Get<T>(); }
    T& operator*() const { return CurrentServices().Get<T>(); }
    // Whether a real one is registered (the stand-in does not count).
    explicit operator bool() const { return get() != nullptr; }
    // The registered one, or null.
    T* get() const { return CurrentServices().Find<T>(); }
    bool Is(const T* impl) const { return impl && get() == impl; }
    friend bool operator==(const ServiceRef& ref, const T* impl) { return ref.get() == impl; }
    friend bool operator==(const ServiceRef& ref, std::nullptr_t) { return ref.get() == nullptr; }

    // Registers `impl` (newest wins); null clears the slot.
    ServiceRef& operator=(T* impl) {
        Services& s = CurrentServices();
        if (impl) {
            s.Register<T>(impl);
        } else if (T* old = s.Find<T>()) {
            s.Unregister<T>(old);
        }
        return *this;
    }
    // Clears the slot if it holds `impl`.
    void Release(const T* impl) const { CurrentServices().Unregister<T>(impl); }
};
