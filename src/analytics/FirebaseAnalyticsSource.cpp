/*
 * Translates the hub's calls into Firebase events, each built as a list of parameters holding
 * either a text or a number. Init must run first: it starts an asynchronous dependency check whose
 * continuation sets the user id and then raises a shared flag. Each record method tests that flag
 * before it touches the client, so a call made too early returns without queuing anything.
 */
#include "analytics/FirebaseAnalyticsSource.h"

#include "contracts/MarloID.h"
#include "platform/sdk/FirebaseAnalyticsClient.h"

namespace {

// Copies the pairs in their order as text parameters, leaving the number field unset. Absent
// params give an empty list, so callers need no test of their own.
std::vector<FirebaseParameter> Texts(const std::optional<EventParams>& params) {
    std::vector<FirebaseParameter> out;
    if (params)
        for (const auto& [key, value] : *params) out.push_back({key, value, std::nullopt});
    return out;
}

}  // namespace

void FirebaseAnalyticsSource::Init() {
    IFirebaseAnalytics* client = &FirebaseAnalytics::Current();
    // Read here, on the main thread: the install id comes from the save, which only it may touch.
    const std::string userId = MarloID::Value();
    // Fetched now so that the continuation can post its log lines without looking up the current
    // engine from a worker thread.
    MainThreadQueue* mainThread = &Engine::Current()->mainThread();
    // The lambda holds its own copy of the shared pointer and never captures this, so the flag it
    // writes stays alive even if the source is destroyed first.
    client->CheckAndFixDependenciesAsync(
        [state = state_, client, userId, mainThread](FirebaseDependencyStatus status) {
            // On failure the flag stays false, and with it the record methods keep dropping their
            // events.
            if (status != FirebaseDependencyStatus::Available) {
                mainThread->Post([] { Debug::LogError("Error initializing Firebase"); });
                return;
            }
            // The id before the flag: an event the main thread sends once it sees the flag carries it.
            client->SetUserId(userId);
            // The release store pairs with the acquire load in initialized(): a thread that reads
            // true also sees what was written before it.
            state->initialized.store(true, std::memory_order_release);
            mainThread->Post([] { Debug::Log("Firebase initialized successfully"); });
        });
}

void FirebaseAnalyticsSource::RecordCrossPromoImpression(const std::string& appId,
                                                         const std::string& creativeId) {
    if (!initialized()) return;
    FirebaseAnalytics::Current().LogEvent(
        FirebaseEvents::ViewPromotion,
        {{CrossPromoAppIdKey, appId, std::nullopt}, {CrossPromoCreativeIdKey, creativeId, std::nullopt}});
}

// The click is logged as the standard select-promotion event, with the same two keys as the
// impression so that both can be matched.
void FirebaseAnalyticsSource::AttributeAndOpenStore(const std::string& appId, const std::string& creativeId) {
    if (!initialized()) return;
    FirebaseAnalytics::Current().LogEvent(
        FirebaseEvents::SelectPromotion,
        {{CrossPromoAppIdKey, appId, std::nullopt}, {CrossPromoCreativeIdKey, creativeId, std::nullopt}});
}

void FirebaseAnalyticsSource::RecordResourceEvent(const std::string& currency, float amount,
                                                  const std::string& itemType, const std::string& itemId) {
    if (!initialized()) return;
    // The amount goes as a number with its sign kept, so a spend of 25 arrives as -25; its text
    // field stays empty.
    FirebaseAnalytics::Current().LogEvent(ResourceEvent, {{"currency", currency, std::nullopt},
                                                          {"amount", {}, static_cast<double>(amount)},
                                                          {"itemType", itemType, std::nullopt},
                                                          {"itemId", itemId, std::nullopt}});
}

void FirebaseAnalyticsSource::RecordProgressionEvent(const std::string& progression,
                                                     const std::optional<EventParams>& customParams) {
    if (!initialized()) return;
    // The custom pairs come first and the progression itself is appended last, under its own key.
    std::vector<FirebaseParameter> parameters = Texts(customParams);
    parameters.push_back({ProgressionKey, progression, std::nullopt});
    FirebaseAnalytics::Current().LogEvent(FirebaseEvents::LevelStart, parameters);
}

void FirebaseAnalyticsSource::RecordErrorEvent(const std::string& message) {
    if (!initialized()) return;
    FirebaseAnalytics::Current().LogEvent(ErrorEvent, {{ErrorMessageKey, message, std::nullopt}});
}

void FirebaseAnalyticsSource::RecordDesignEvent(const std::string& eventId,
                                                const std::optional<EventParams>& customParams) {
    if (!initialized()) return;
    // The event id is itself the Firebase event name here, unlike the other methods, which use
    // fixed names.
    FirebaseAnalytics::Current().LogEvent(eventId, Texts(customParams));
}
