// The desktop side of the three analytics services: the event store they share, and the
// delivery of what waits in it to the collector in batches, as each real SDK sends.
//
// - Every event is written to the store when it is received (AnalyticsEventStore), with
//   what the real service would drop or change, which is also logged as a warning.
// - Each service has its lane: a batch of at most `maxBatch` waiting events, the first
//   `firstDelay` seconds after the run began and then every `interval` seconds of the
//   engine's real time (Time::realtimeSinceStartup). A batch is posted as JSON on one of
//   the engine's workers; its answer comes back through the main-thread queue.
// - Delivered events are marked so. A collector that cannot be reached, or answers 408,
//   429 or 5xx, is tried again after firstRetry seconds, doubling up to longestRetry; the
//   events wait in the store meanwhile, across offline periods and restarts. Any other
//   4xx refuses the batch for good: its events are marked refused and not sent again.
// - With no collector set the batches are only marked delivered, on the same schedule.
// - Each event carries a random id: a batch sent again because the run was killed before
//   its answer arrived carries the same ids, so a collector can count it once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsEventStore.h"
#include "platform/sdk/AnalyticsServiceSettings.h"
#include "platform/sdk/CollectorTransport.h"

struct BatchPolicy {
    double firstDelay = 0.0;
    double interval = 0.0;
    int maxBatch = 1;
    double firstRetry = 1.0;
    double longestRetry = 300.0;
};

class DesktopAnalytics final : public EngineSystem {
public:
    // The running engine's (made on first use).
    static DesktopAnalytics& Current() { return Engine::Current()->GetSystem<DesktopAnalytics>(); }
    // GameAnalytics: every 8 s, at most 500 events. AppsFlyer: each event at once, on its own.
    // Firebase: what waits from before at once, then a bundle an hour, at most 1000 events.
    static BatchPolicy DefaultPolicy(AnalyticsService service);
    // The collector's address for a service: the base + "/appsflyer", "/gameanalytics", "/firebase".
    static std::string ServiceUrl(const std::string& collector, AnalyticsService service);

    DesktopAnalytics();
    ~DesktopAnalytics() override;

    // analytics.db of `folder` for the store, and analytics.json of it for the settings: a
    // malformed file means the defaults, with one error line naming the file and the member
    // (false then). Without a call the store opens next to the current settings store, or
    // in memory when that has no file.
    bool OpenFolder(const std::string& folder);
    void SetSettings(const AnalyticsServiceSettings& settings);
    const AnalyticsServiceSettings& settings() const { return settings_; }
    void SetPolicy(AnalyticsService service, const BatchPolicy& policy);
    const BatchPolicy& policy(AnalyticsService service) const { return Lane(service).policy; }
    // The transport for batches (tests); the default is HTTP.
    void SetTransport(std::shared_ptr<ICollectorTransport> transport);

    AnalyticsEventStore& store();
    // Keeps one event; logs each of its warnings. Returns its sequence number (0: not kept).
    std::int64_t Record(const AnalyticsRecord& record);

    // Counts of this run, for tests and the inspector.
    int batchesSent(AnalyticsService service) const { return Lane(service).batches; }
    size_t waiting(AnalyticsService service) const { return Lane(service).waiting; }
    bool sending(AnalyticsService service) const { return Lane(service).inFlight; }

    void Update(float dt) override;

private:
    struct Outcome;
    struct LaneState {
        AnalyticsService service = AnalyticsService::AppsFlyer;
        BatchPolicy policy;
        double nextAt = -1.0;
        double retryDelay = 0.0;
        size_t waiting = 0;
        bool inFlight = false;
        std::vector<std::int64_t> inFlightSeqs;
        std::shared_ptr<Outcome> outcome;
        // The batch in flight: only its answer may end it.
        std::uint64_t batch = 0;
        int batches = 0;
    };

    double Now() const;
    const LaneState& Lane(AnalyticsService service) const { return lanes_[static_cast<int>(service)]; }
    LaneState& Lane(AnalyticsService service) { return lanes_[static_cast<int>(service)]; }
    void OpenStore(const std::string& file);
    void Send(LaneState& lane, double now);
    void Finish(AnalyticsService service, std::uint64_t batch, const CollectorResponse& response);

    Engine* engine_ = nullptr;
    AnalyticsEventStore store_;
    bool storeOpened_ = false;
    AnalyticsServiceSettings settings_;
    std::shared_ptr<ICollectorTransport> transport_;
    std::array<LaneState, AnalyticsServiceCount> lanes_;
    std::uint64_t nextBatch_ = 0;
    // Lets an answer still in the queue tell that this system has gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
