// What each analytics service received, for a person to read (--analytics-report): per
// service the events by name with their counts and the distinct parameter sets under each,
// how many were delivered, wait or were dropped, and the warnings of what the real service
// would drop or change.
#pragma once

#include <string>
#include <vector>

#include "platform/sdk/AnalyticsRecord.h"

namespace AnalyticsReport {

// Parameter sets shown under one event; the rest are counted.
constexpr size_t ShownParameterSets = 12;

// The report of these events (oldest first); `source` names where they were read.
std::string Build(const std::vector<StoredEvent>& events, const std::string& source);

// The report of the event store in `folder`. False with `error` when it cannot be read; a
// folder without a store gives a report saying that nothing was received.
bool BuildForFolder(const std::string& folder, std::string& report, std::string& error);

}  // namespace AnalyticsReport
