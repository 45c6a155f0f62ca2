// The hub's source for Firebase Analytics: asks the client to check its dependencies and,
// once the check has passed, sends each game event under its own name, progressions as
// the standard level-start event, resources as "ResourceChanged" and errors as "Error".
// Everything sent before the check has passed is dropped.
//
// The check completes on a worker thread: its continuation sets only the user id and the
// atomic flag, and hands its log line to the main thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "analytics/IAnalyticsSource.h"

class FirebaseAnalyticsSource : public IAnalyticsSource {
public:
    static constexpr const char* ResourceEvent = "ResourceChanged";
    static constexpr const char* ErrorEvent = "Error";
    static constexpr const char* CrossPromoAppIdKey = "appId";
    static constexpr const char* CrossPromoCreativeIdKey = "creativeId";
    static constexpr const char* ProgressionKey = "progression01";
    static constexpr const char* ErrorMessageKey = "message";

    // False until the service reported itself ready; written by the check's worker thread.
    bool initialized() const { return state_->initialized.load(std::memory_order_acquire); }

    AnalyticsSourceType Type() const override { return AnalyticsSourceType::Firebase; }
    void Init() override;
    void RecordCrossPromoImpression(const std::string& appId, const std::string& creativeId) override;
    void AttributeAndOpenStore(const std::string& appId, const std::string& creativeId) override;
    void RecordResourceEvent(const std::string& currency, float amount, const std::string& itemType,
                             const std::string& itemId) override;
    void RecordProgressionEvent(const std::string& progression,
                                const std::optional<EventParams>& customParams) override;
    void RecordErrorEvent(const std::string& message) override;
    void RecordDesignEvent(const std::string& eventId,
                           const std::optional<EventParams>& customParams) override;

private:
    // Shared with the check's continuation, which may finish after this source is gone.
    struct State {
        std::atomic<bool> initialized{false};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
