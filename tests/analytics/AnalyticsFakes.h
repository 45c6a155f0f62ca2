// Fakes at the edge of the analytics: sources that record what the hub hands them, and
// clients of the three services that record what the sources and the catalogue send. Each
// call is kept as one line, "Name(arg,arg)", with maps written "{k=v,k=v}".
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analytics/IAnalyticsSource.h"
#include "platform/sdk/AppsFlyerClient.h"
#include "platform/sdk/FirebaseAnalyticsClient.h"
#include "platform/sdk/GameAnalyticsClient.h"

// The pairs are written in the order they are held, without sorting, so a test that compares the
// text also checks the order of the parameters. {{"Level", "3"}, {"Monster", "Alien"}} becomes
// "{Level=3,Monster=Alien}", and an empty list becomes "{}".
inline std::string Written(const EventParams& params) {
    std::string out = "{";
    for (size_t i = 0; i < params.size(); ++i)
        out += (i ? "," : "") + params[i].first + "=" + params[i].second;
    return out + "}";
}

// Keeps the two cases apart: "none" when no parameters were passed at all, "{}" when an empty list
// was.
inline std::string Written(const std::optional<EventParams>& params) {
    return params ? Written(*params) : "none";
}

// A source of any type that writes each call into a log shared by the sources of a test,
// as "<Type>.<Call>(args)".
class RecordingSource : public IAnalyticsSource {
public:
    // A field, so that one class can play any service. Set it before the hub starts, because the
    // hub sorts its sources by type at that point.
    AnalyticsSourceType type = AnalyticsSourceType::AppsFlyer;
    // Not owned. Sources that share one log also show the order in which the hub reached them;
    // while it is null, calls are dropped.
    std::vector<std::string>* log = nullptr;

    AnalyticsSourceType Type() const override { return type; }
    void Init() override { Add("Init()"); }
    void RecordCrossPromoImpression(const std::string& appId, const std::string& creativeId) override {
        Add("RecordCrossPromoImpression(" + appId + "," + creativeId + ")");
    }
    void AttributeAndOpenStore(const std::string& appId, const std::string& creativeId) override {
        Add("AttributeAndOpenStore(" + appId + "," + creativeId + ")");
    }
    void RecordResourceEvent(const std::string& currency, float amount, const std::string& itemType,
                             const std::string& itemId) override {
        // The amount is cut to a whole number, which keeps the text short: -25 is written "-25",
        // where to_string on the float would give "-25.000000". A fraction is lost, so 12.7 reads
        // "12".
        Add("RecordResourceEvent(" + currency + "," + std::to_string(static_cast<int>(amount)) + "," +
            itemType + "," + itemId + ")");
    }
    void RecordProgressionEvent(const std::string& progression,
                                const std::optional<EventParams>& customParams) override {
        Add("RecordProgressionEvent(" + progression + "," + Written(customParams) + ")");
    }
    void RecordErrorEvent(const std::string& message) override { Add("RecordErrorEvent(" + message + ")"); }
    void RecordDesignEvent(const std::string& eventId,
                           const std::optional<EventParams>& customParams) override {
        Add("RecordDesignEvent(" + eventId + "," + Written(customParams) + ")");
    }

private:
    // The type is read at the time of the call, so a source whose type is Firebase writes
    // "Firebase.Init()".
    void Add(const std::string& call) {
        if (log) log->push_back(std::string(ToString(type)) + "." + call);
    }
};

// Besides the list of calls it keeps the last custom id and whether it was initialised. Clearing
// `calls` leaves both of those as they were.
class FakeGameAnalytics final : public IGameAnalytics {
public:
    std::vector<std::string> calls;
    bool initialized = false;
    std::string customId;

    void SetCustomId(const std::string& id) override {
        customId = id;
        calls.push_back("SetCustomId(" + id + ")");
    }
    void Initialize() override {
        initialized = true;
        calls.push_back("Initialize()");
    }
    bool IsInitialized() const override { return initialized; }
    void RequestTrackingAuthorization(std::function<void(GATrackingAuthorization)> listener) override {
        calls.push_back("RequestTrackingAuthorization()");
        // The listener is kept and not called, so a test decides when the player's answer arrives
        // and what it is. A second request replaces the listener of the first.
        pendingAuthorization = std::move(listener);
    }
    void NewDesignEvent(const std::string& eventId) override { calls.push_back("Design(" + eventId + ")"); }
    // The overload with a value writes one more argument, so "Design(x)" and "Design(x,5)" show
    // which of the two was called.
    void NewDesignEvent(const std::string& eventId, float value) override {
        calls.push_back("Design(" + eventId + "," + std::to_string(static_cast<int>(value)) + ")");
    }
    void NewProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& parts,
                             std::optional<int32_t> score) override {
        // The status comes first, then the parts in their order, then the score if there is one.
        // Start with the part "Level1" and a score of 50 gives
        // "Progression(Start,Level1,score=50)"; the "score=" keeps it from being read as another
        // part.
        std::string call = std::string("Progression(") + ToString(status);
        for (const std::string& p : parts) call += "," + p;
        if (score) call += ",score=" + std::to_string(*score);
        calls.push_back(call + ")");
    }
    void NewResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override {
        calls.push_back(std::string("Resource(") + ToString(flow) + "," + currency + "," +
                        std::to_string(static_cast<int>(amount)) + "," + itemType + "," + itemId + ")");
    }
    void NewErrorEvent(GAErrorSeverity severity, const std::string& message) override {
        calls.push_back(std::string("Error(") + ToString(severity) + "," + message + ")");
    }
    void SubscribeMaxImpressions() override { calls.push_back("SubscribeMaxImpressions()"); }
    void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdk,
                    const std::string& placement) override {
        calls.push_back(std::string("Ad(") + ToString(action) + "," + ToString(type) + "," + sdk + "," +
                        placement + ")");
    }

    // The calls that start with `prefix`.
    std::vector<std::string> Only(const std::string& prefix) const {
        // Compares the start of the line and not the whole call name, so a longer prefix such as
        // "Progression(Fail" narrows the result to one status. The lines come back as copies in
        // the order they were sent.
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    // Empty until an authorisation has been requested; calling it before that throws
    // std::bad_function_call.
    std::function<void(GATrackingAuthorization)> pendingAuthorization;
};

class FakeAppsFlyer final : public IAppsFlyer {
public:
    std::vector<std::string> calls;
    // Kept from InitSdk and not owned, so a test can deliver conversion data through it as the
    // service would. It is null before that call, or when the call passed none.
    IAppsFlyerConversionData* conversionReceiver = nullptr;
    std::string storeLink = "https://store.example/app";

    void SetIsDebug(bool isDebug) override {
        calls.push_back(std::string("SetIsDebug(") + (isDebug ? "1" : "0") + ")");
    }
    void InitSdk(const std::string& devKey, const std::string& appId,
                 IAppsFlyerConversionData* receiver) override {
        conversionReceiver = receiver;
        // The receiver is written as "receiver" or "none", because its address would differ from
        // run to run and could not be compared.
        calls.push_back("InitSdk(" + devKey + "," + appId + "," + (receiver ? "receiver" : "none") + ")");
    }
    void SetCustomerUserId(const std::string& id) override {
        calls.push_back("SetCustomerUserId(" + id + ")");
    }
    void StartSdk() override { calls.push_back("StartSdk()"); }
    void SendEvent(const std::string& name, const EventParams& values) override {
        calls.push_back("SendEvent(" + name + "," + Written(values) + ")");
    }
    void RecordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                      const EventParams& parameters) override {
        calls.push_back("RecordCrossPromoteImpression(" + appId + "," + campaign + "," + Written(parameters) +
                        ")");
    }
    void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                               const EventParams& parameters, IAppsFlyerUserInvite* receiver) override {
        calls.push_back("AttributeAndOpenStore(" + appId + "," + campaign + "," + Written(parameters) + ")");
        // The link is handed over inside the call itself, after the call has been recorded, so a
        // receiver must be ready for it before AttributeAndOpenStore returns. A null receiver is
        // skipped.
        if (receiver) receiver->onOpenStoreLinkGenerated(storeLink);
    }
};

// Its dependency check waits until the test completes it, on a thread of its own.
class FakeFirebase final : public IFirebaseAnalytics {
public:
    void CheckAndFixDependenciesAsync(std::function<void(FirebaseDependencyStatus)> continuation) override {
        // Just stores the continuation, without a line in `calls`, so the source under test stays
        // in its waiting state until Complete is called.
        pending = std::move(continuation);
    }
    void SetUserId(const std::string& id) override {
        // The continuation runs on the worker in Complete and may set the id from there, so
        // writing and reading the id share one mutex.
        std::lock_guard lock(mutex);
        userId = id;
    }
    void LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) override {
        std::string call = "LogEvent(" + name + ",{";
        for (size_t i = 0; i < parameters.size(); ++i) {
            const FirebaseParameter& p = parameters[i];
            // A "#" marks a parameter sent as a number, so the number 3 reads "#3" and the text
            // "3" reads "3". Numbers are cut to whole ones.
            call += (i ? "," : "") + p.key + "=" +
                    (p.number ? "#" + std::to_string(static_cast<int>(*p.number)) : p.text);
        }
        calls.push_back(call + "})");
    }
    // Runs the check's continuation on another thread, as the phone SDK does, and waits for it.
    void Complete(FirebaseDependencyStatus status) {
        // A check must have been requested first: an empty `pending` would throw on the worker,
        // and an exception that leaves a thread ends the program. The join means that whatever the
        // continuation did on that thread is visible to the test when this returns.
        std::thread worker([this, status] { pending(status); });
        worker.join();
    }
    // Returns a copy made under the lock, so the caller's string can't change while it is being
    // read.
    std::string UserId() {
        std::lock_guard lock(mutex);
        return userId;
    }

    std::vector<std::string> calls;
    std::function<void(FirebaseDependencyStatus)> pending;

private:
    std::mutex mutex;
    std::string userId;
};
