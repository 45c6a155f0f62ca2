// The analytics stand-ins' queue: every event they receive, in one SQLite file of the data
// folder ("analytics.db", WAL), written at once so a killed run loses nothing it received.
// An event waits there until a batch carrying it is delivered; delivered ones stay for a
// person to read (--analytics-report) until the newest KeepEvents push them out.
//
// Main thread only: the delivery hands bodies to its workers, never this object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsRecord.h"

class AnalyticsEventStore {
public:
    static constexpr const char* DefaultFileName = "analytics.db";
    // Delivered, dropped and refused events kept for reading; waiting ones are never pruned.
    static constexpr std::int64_t KeepEvents = 100000;

    AnalyticsEventStore();
    ~AnalyticsEventStore();
    AnalyticsEventStore(const AnalyticsEventStore&) = delete;
    AnalyticsEventStore& operator=(const AnalyticsEventStore&) = delete;

    // Opens or creates the file. A file that is no event store (not SQLite, corrupt, another
    // layout) is renamed to "<file>.corrupt-<time>" and a new one started; a file that cannot
    // be opened at all leaves the store in memory for the run. Each case says so in one
    // warning and returns false.
    bool Open(const std::string& filePath);
    bool OpenInMemory();
    // For reading only (the report); false with `error` when the file cannot be read.
    bool OpenForReading(const std::string& filePath, std::string& error);
    bool IsOpen() const;
    // Empty while in memory.
    const std::string& path() const;

    // Appends one event, waiting (or dropped); returns its sequence number, 0 on a failed write.
    std::int64_t Append(const AnalyticsRecord& record, std::int64_t timeMs);
    // The oldest waiting events of a service, at most `limit`.
    std::vector<StoredEvent> Waiting(AnalyticsService service, int limit) const;
    size_t CountWaiting(AnalyticsService service) const;
    // Sets the state of the events by sequence number, in one transaction.
    bool Mark(const std::vector<std::int64_t>& seqs, StoredEvent::State state);
    // Sets the state of the oldest `limit` waiting events of `service` without reading them
    // (a batch nobody sends anywhere); how many were marked, or -1 when the write failed.
    int MarkOldestWaiting(AnalyticsService service, int limit, StoredEvent::State state);
    // Everything kept, oldest first; one service or all.
    std::vector<StoredEvent> All(std::optional<AnalyticsService> service = std::nullopt) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
