// The Firebase Analytics client as the game calls it: the dependency check that must pass
// before anything is logged, the user id, and events with text or number parameters.
//
// The check completes on a worker thread, not the main thread, as the phone SDK's task
// continuations do: its continuation may touch only what is safe from any thread. The user
// id may be set from any thread.
//
// The desktop stand-in keeps every event in the analytics event store and uploads what waits
// from earlier runs at start, then a bundle an hour; it applies Firebase's naming rules
// (AnalyticsRules::CheckFirebase) and says what the real service would drop or change.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsRecord.h"

enum class FirebaseDependencyStatus { Available = 0, UnavailableMissing = 1, UnavailableOther = 2 };

// A parameter: a text, or a number.
using FirebaseParameter = RecordParam;

// Firebase's own event names for the standard events the game logs.
namespace FirebaseEvents {
constexpr const char* ViewPromotion = "view_promotion";
constexpr const char* SelectPromotion = "select_promotion";
constexpr const char* LevelStart = "level_start";
}  // namespace FirebaseEvents

class IFirebaseAnalytics {
public:
    virtual ~IFirebaseAnalytics() = default;
    // `continuation` runs once, on a worker thread, with what the check found.
    virtual void CheckAndFixDependenciesAsync(std::function<void(FirebaseDependencyStatus)> continuation) = 0;
    // Any thread.
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) = 0;
};

// The client registered for the running engine (CurrentServices().Register<IFirebaseAnalytics>),
// else the engine's desktop stand-in.
class FirebaseAnalytics {
public:
    static IFirebaseAnalytics& Current();
};

class DesktopFirebaseAnalytics final : public EngineSystem, public IFirebaseAnalytics {
public:
    DesktopFirebaseAnalytics();
    void CheckAndFixDependenciesAsync(std::function<void(FirebaseDependencyStatus)> continuation) override;
    void SetUserId(const std::string& userId) override;
    void LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) override;

    std::string userId() const;
    // Checks handed to a worker so far.
    int checksStarted() const { return checks_; }

private:
    Engine* engine_ = nullptr;
    int checks_ = 0;
    mutable std::mutex mutex_;
    std::string userId_;
};
