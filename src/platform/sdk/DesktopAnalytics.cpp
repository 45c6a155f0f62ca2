/*
 * Moves recorded events from the event store to a collector, one lane per service. Record appends
 * an event and raises its lane's waiting count; Update starts a Send once a lane has something
 * waiting, nothing in flight and its nextAt reached. With a collector, Send posts the batch on a
 * worker and Finish takes the answer, settles the events in the store and sets the next time;
 * without one, Send settles the batch itself. Lane state belongs to the main thread; a worker
 * shares only the Outcome, under its mutex.
 */
#include "platform/sdk/DesktopAnalytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/json/Json.h"
#include "platform/storage/Settings.h"

namespace fs = std::filesystem;

// Holds the worker's answer where the destructor can still read it when the queued Finish never
// ran. `done` tells an answer from the untouched default response.
struct DesktopAnalytics::Outcome {
    std::mutex mutex;
    bool done = false;
    CollectorResponse response;
};

namespace {

// Wall-clock time, for stamps that must make sense across runs; the sending schedule uses Now()
// instead.
std::int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Streamed rather than std::to_string, so a delay of 8.0 reads "8" and not "8.000000".
std::string Seconds(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

const char* PathOf(AnalyticsService service) {
    switch (service) {
        case AnalyticsService::AppsFlyer:
            return "appsflyer";
        case AnalyticsService::GameAnalytics:
            return "gameanalytics";
        case AnalyticsService::Firebase:
            return "firebase";
    }
    return "unknown";
}

std::string Body(AnalyticsService service, const std::vector<StoredEvent>& events) {
    JsonDocument body;
    body.SetText("service", ServiceName(service));
    body.SetInt("sentAt", WallMs());
    JsonDocument list = JsonDocument::Array();
    for (const StoredEvent& e : events) {
        JsonDocument item;
        item.SetText("id", e.id);
        item.SetText("kind", e.kind);
        item.SetText("event", e.event);
        JsonDocument params, warnings;
        std::string error;
        // Stored text that does not parse is replaced by an array, so one bad row does not hold
        // back the rest of its batch.
        if (!ParseJson(e.paramsJson, params, error)) params = JsonDocument::Array();
        if (!ParseJson(e.warningsJson, warnings, error)) warnings = JsonDocument::Array();
        item.Set("params", std::move(params));
        item.SetInt("time", e.timeMs);
        item.SetText("installId", e.installId);
        item.Set("warnings", std::move(warnings));
        list.Add(std::move(item));
    }
    body.Set("events", std::move(list));
    return body.Write();
}

std::string Events(size_t n) {
    return std::to_string(n) + (n == 1 ? " event" : " events");
}

}  // namespace

// The values follow the order of BatchPolicy: firstDelay, interval, maxBatch, firstRetry,
// longestRetry. An interval of 0 lets the next batch go on the first Update after the previous
// answer.
BatchPolicy DesktopAnalytics::DefaultPolicy(AnalyticsService service) {
    switch (service) {
        case AnalyticsService::GameAnalytics:
            return {8.0, 8.0, 500, 8.0, 300.0};
        case AnalyticsService::AppsFlyer:
            return {0.0, 0.0, 1, 2.0, 300.0};
        case AnalyticsService::Firebase:
            return {0.0, 3600.0, 1000, 60.0, 3600.0};
    }
    return {};
}

std::string DesktopAnalytics::ServiceUrl(const std::string& collector, AnalyticsService service) {
    std::string url = collector;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + "/" + PathOf(service);
}

DesktopAnalytics::DesktopAnalytics() : engine_(Engine::Current()), transport_(MakeHttpCollectorTransport()) {
    for (int i = 0; i < AnalyticsServiceCount; ++i) {
        // Lane() indexes by the enum's value, so the lane at i must be the one of service i.
        lanes_[i].service = static_cast<AnalyticsService>(i);
        lanes_[i].policy = DefaultPolicy(lanes_[i].service);
    }
}

DesktopAnalytics::~DesktopAnalytics() {
    // The workers are joined by now: an answer that came too late for the last frame is
    // still taken, so its events are not sent a second time by the next run.
    for (LaneState& lane : lanes_) {
        // Finish drops the outcome, so one still here belongs to a batch whose answer was never
        // handled.
        if (!lane.inFlight || !lane.outcome) continue;
        std::lock_guard lock(lane.outcome->mutex);
        if (lane.outcome->done && lane.outcome->response.Delivered())
            store_.Mark(lane.inFlightSeqs, StoredEvent::State::Delivered);
    }
}

bool DesktopAnalytics::OpenFolder(const std::string& folder) {
    OpenStore((fs::path(folder) / AnalyticsEventStore::DefaultFileName).string());
    AnalyticsServiceSettings read;
    std::string error;
    bool missing = false;
    const bool ok = ReadAnalyticsServiceSettings(
        (fs::path(folder) / AnalyticsServiceSettings::FileName).string(), read, error, missing);
    if (!ok) {
        Debug::LogError("analytics settings: " + error + "; using the defaults (no collector)");
        // Drops whatever the failed read had already filled in, so settings are never half from
        // the file.
        read = AnalyticsServiceSettings{};
    }
    SetSettings(read);
    return ok;
}

void DesktopAnalytics::OpenStore(const std::string& file) {
    if (file.empty())
        store_.OpenInMemory();
    else
        store_.Open(file);
    storeOpened_ = true;
    // Counts start again from the newly opened store. Clearing inFlight makes Finish ignore an
    // answer still on its way, whose sequence numbers belong to the store that was open before.
    for (LaneState& lane : lanes_) {
        lane.waiting = store_.CountWaiting(lane.service);
        lane.inFlight = false;
        lane.inFlightSeqs.clear();
        lane.outcome.reset();
    }
}

AnalyticsEventStore& DesktopAnalytics::store() {
    if (!storeOpened_) {
        // Next to the save when it has a file; a run (or test) with its save in memory keeps
        // its events in memory too.
        const Settings* settings = Settings::Current();
        const std::string file =
            settings && !settings->path().empty()
                ? (fs::path(settings->path()).parent_path() / AnalyticsEventStore::DefaultFileName).string()
                : std::string();
        OpenStore(file);
    }
    return store_;
}

void DesktopAnalytics::SetSettings(const AnalyticsServiceSettings& settings) {
    settings_ = settings;
    if (settings_.collector.empty())
        Debug::Log("analytics: no collector set; batches are marked delivered where they are");
    else
        Debug::Log("analytics: batches go to " + settings_.collector +
                   (settings_.caFile.empty() ? std::string() : ", checked against " + settings_.caFile));
}

void DesktopAnalytics::SetPolicy(AnalyticsService service, const BatchPolicy& policy) {
    LaneState& lane = Lane(service);
    lane.policy = policy;
    // A limit of 0 or below becomes 1, so a batch can always hold an event.
    lane.policy.maxBatch = std::max(1, policy.maxBatch);
    // A negative time means "not scheduled": the next Update counts firstDelay again, under the
    // new policy.
    lane.nextAt = -1.0;
}

void DesktopAnalytics::SetTransport(std::shared_ptr<ICollectorTransport> transport) {
    transport_ = std::move(transport);
}

std::int64_t DesktopAnalytics::Record(const AnalyticsRecord& record) {
    if (!record.warnings.empty()) {
        std::string text = ServiceName(record.service);
        text += record.dropped ? " would drop " : " would change ";
        text += record.kind + " \"" + record.event + "\": ";
        for (size_t i = 0; i < record.warnings.size(); ++i) text += (i ? "; " : "") + record.warnings[i];
        Debug::LogWarning(text);
    }
    const std::int64_t seq = store().Append(record, WallMs());
    // A dropped event is kept in the store but does not count as waiting; a sequence number of 0
    // means that nothing was stored.
    if (seq && !record.dropped) ++Lane(record.service).waiting;
    return seq;
}

double DesktopAnalytics::Now() const {
    return engine_ ? engine_->clock().realtimeSinceStartup : 0.0;
}

void DesktopAnalytics::Update(float) {
    const double now = Now();
    for (LaneState& lane : lanes_) {
        if (lane.nextAt < 0.0) lane.nextAt = now + lane.policy.firstDelay;
        // The small tolerance absorbs rounding in the summed times, so a batch due at 8.0 is not
        // put off a frame by a clock reading a hair less. With a firstDelay of 0 the lane can send
        // in the same Update that scheduled it.
        if (lane.inFlight || lane.waiting == 0 || now + 1e-9 < lane.nextAt) continue;
        Send(lane, now);
    }
}

// Works on store_ directly in the branch without a collector: a waiting count above 0 means that
// the store has been opened.
void DesktopAnalytics::Send(LaneState& lane, double now) {
    if (settings_.collector.empty() || !transport_) {
        // Nowhere to send them: the batch is marked delivered where it is, without reading
        // it (a level's frame that does this allocates nothing).
        const int marked =
            store_.MarkOldestWaiting(lane.service, lane.policy.maxBatch, StoredEvent::State::Delivered);
        // The store has fewer events waiting than the lane believed; zeroing the count stops
        // Update from asking again every frame.
        if (marked == 0) {
            lane.waiting = 0;
            return;
        }
        if (marked < 0) {
            // The store said why; tried again at the next interval, not every frame.
            lane.nextAt = now + lane.policy.interval;
            return;
        }
        // The count is unsigned: without the min, 3 waiting less 5 marked would wrap to a huge
        // number instead of 0.
        lane.waiting -= std::min(lane.waiting, static_cast<size_t>(marked));
        lane.nextAt = now + lane.policy.interval;
        ++lane.batches;
        return;
    }
    std::vector<StoredEvent> batch = store().Waiting(lane.service, lane.policy.maxBatch);
    if (batch.empty()) {
        lane.waiting = 0;
        return;
    }
    std::vector<std::int64_t> seqs;
    seqs.reserve(batch.size());
    for (const StoredEvent& e : batch) seqs.push_back(e.seq);
    CollectorRequest request;
    request.url = ServiceUrl(settings_.collector, lane.service);
    request.body = Body(lane.service, batch);
    request.caFile = settings_.caFile;
    request.timeoutSeconds = settings_.timeoutSeconds;
    auto outcome = std::make_shared<Outcome>();
    const std::uint64_t number = ++nextBatch_;
    const AnalyticsService service = lane.service;
    WorkerPool* pool = engine_ ? &engine_->workers() : nullptr;
    std::weak_ptr<int> alive = alive_;
    // Runs on a worker, so it captures no `this`. Its own share of the transport keeps that alive
    // if SetTransport replaces it during the post, and the callback lets the post see that the
    // pool is stopping.
    auto job = [transport = transport_, request = std::move(request), outcome, pool]() {
        CollectorResponse response = transport->Post(request, [pool] { return pool && pool->stopping(); });
        std::lock_guard lock(outcome->mutex);
        outcome->done = true;
        outcome->response = response;
        return response;
    };
    // `alive` expires with this system, so a late answer returns before touching `this`.
    auto done = [this, alive, service, number](CollectorResponse response) {
        if (alive.lock()) Finish(service, number, response);
    };
    // When the job is not accepted the lane stays as it was: its events still wait and a later
    // Update may try again.
    if (!engine_ || !engine_->RunInBackground(std::move(job), std::move(done))) return;
    lane.inFlight = true;
    lane.inFlightSeqs = std::move(seqs);
    lane.outcome = std::move(outcome);
    lane.batch = number;
}

void DesktopAnalytics::Finish(AnalyticsService service, std::uint64_t batch,
                              const CollectorResponse& response) {
    LaneState& lane = Lane(service);
    // Lets through only the answer of the batch the lane is waiting for.
    if (!lane.inFlight || lane.batch != batch) return;
    const double now = Now();
    const size_t n = lane.inFlightSeqs.size();
    lane.inFlight = false;
    lane.outcome.reset();
    const std::string who =
        std::string(ServiceName(service)) + ": the collector at " + ServiceUrl(settings_.collector, service);
    if (response.Delivered()) {
        store_.Mark(lane.inFlightSeqs, StoredEvent::State::Delivered);
        // Events in flight stay counted until they are settled: 10 waiting, 8 of them sent and 2
        // recorded meanwhile make 12, and delivery leaves 4.
        lane.waiting -= std::min(lane.waiting, n);
        lane.retryDelay = 0.0;
        lane.nextAt = now + lane.policy.interval;
        ++lane.batches;
    } else if (response.Refused()) {
        store_.Mark(lane.inFlightSeqs, StoredEvent::State::Refused);
        lane.waiting -= std::min(lane.waiting, n);
        lane.retryDelay = 0.0;
        lane.nextAt = now + lane.policy.interval;
        Debug::LogError(who + " refused " + Events(n) + " (HTTP " + std::to_string(response.status) +
                        "); they stay in the store, marked refused, and are not sent again");
    } else {
        // Starts at firstRetry and doubles up to the cap: for GameAnalytics 8, 16, 32, 64, 128,
        // 256, then 300 s. The events are not marked, so the next Send reads them from the store
        // again.
        lane.retryDelay = lane.retryDelay <= 0.0 ? lane.policy.firstRetry
                                                 : std::min(lane.retryDelay * 2.0, lane.policy.longestRetry);
        lane.nextAt = now + lane.retryDelay;
        // A status of 0 means there was no HTTP answer, so the transport's own error text is
        // given.
        const std::string why = response.status ? "HTTP " + std::to_string(response.status) : response.error;
        Debug::LogWarning(who + " did not take " + Events(n) + " (" + why + "); next try in " +
                          Seconds(lane.retryDelay) + " s");
    }
    lane.inFlightSeqs.clear();
}
