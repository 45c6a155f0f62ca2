/*
 * Answers the dependency check on a worker and turns each logged event into an AnalyticsRecord,
 * which passes the naming rules and then goes to DesktopAnalytics for storing and sending. The
 * user id is the state shared between threads, guarded by mutex_.
 */
#include "platform/sdk/FirebaseAnalyticsClient.h"

#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/sdk/AnalyticsRules.h"
#include "platform/sdk/DesktopAnalytics.h"

// The fallback needs a running engine; a registered client does not.
IFirebaseAnalytics& FirebaseAnalytics::Current() {
    if (IFirebaseAnalytics* set = CurrentServices().Find<IFirebaseAnalytics>()) return *set;
    return Engine::Current()->GetSystem<DesktopFirebaseAnalytics>();
}

DesktopFirebaseAnalytics::DesktopFirebaseAnalytics() : engine_(Engine::Current()) {}

void DesktopFirebaseAnalytics::CheckAndFixDependenciesAsync(
    std::function<void(FirebaseDependencyStatus)> continuation) {
    if (!continuation || !engine_) return;
    // What the check finds is settled now, on the main thread; the worker only answers.
    const bool available = engine_->GetSystem<DesktopAnalytics>().settings().firebaseAvailable;
    const FirebaseDependencyStatus status =
        available ? FirebaseDependencyStatus::Available : FirebaseDependencyStatus::UnavailableMissing;
    ++checks_;
    // If the pool refuses the job, the continuation is never called.
    if (!engine_->workers().Run([continuation = std::move(continuation), status] { continuation(status); }))
        Debug::LogWarning("Firebase: the dependency check is not run: the engine is shutting down");
}

void DesktopFirebaseAnalytics::SetUserId(const std::string& userId) {
    std::lock_guard lock(mutex_);
    userId_ = userId;
}

std::string DesktopFirebaseAnalytics::userId() const {
    std::lock_guard lock(mutex_);
    return userId_;
}

void DesktopFirebaseAnalytics::LogEvent(const std::string& name,
                                        const std::vector<FirebaseParameter>& parameters) {
    AnalyticsRecord record;
    record.service = AnalyticsService::Firebase;
    record.event = name;
    record.params = parameters;
    // Copied under the lock, which is released before the record is checked and stored.
    record.installId = userId();
    // Must come before Record, which logs the warnings and reads the dropped mark.
    AnalyticsRules::CheckFirebase(record);
    DesktopAnalytics::Current().Record(record);
}
