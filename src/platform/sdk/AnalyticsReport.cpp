/*
 * Turns stored analytics events into plain text, one section per service. BuildForFolder reads the
 * store and passes its events to Build, which runs ServiceSection over the whole list once for
 * each service. Each run first fills tallies by label, parameter set and warning text, then writes
 * its section from those counts. The tallies keep first-seen order, so the order of the input
 * decides the order of the lines.
 */
#include "platform/sdk/AnalyticsReport.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/sdk/AnalyticsEventStore.h"

namespace AnalyticsReport {
namespace {

// Keeps the order in which keys were first seen, with a count for each.
template <typename Key>
class Tally {
public:
    // The map gives each key its slot in the vector, and a new key takes the next slot with a
    // count of 0. The reference holds only until another new key is added, since push_back may
    // move the entries; increment it at once.
    size_t& operator[](const Key& key) {
        auto [it, added] = index_.try_emplace(key, entries_.size());
        if (added) entries_.push_back({key, 0});
        return entries_[it->second].second;
    }
    const std::vector<std::pair<Key, size_t>>& entries() const { return entries_; }

private:
    std::map<Key, size_t> index_;
    std::vector<std::pair<Key, size_t>> entries_;
};

// Right-aligns n in at least `width` columns: Count(42, 6) is four blanks and "42". A longer
// number widens the column and is not cut.
std::string Count(size_t n, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*zu", width, n);
    return text;
}

bool IsProgression(const StoredEvent& e) {
    return e.kind == "progression";
}

// A progression is listed by its status and first part; its other parts and score are its parameters.
std::string Label(const StoredEvent& e) {
    if (e.kind == "event") return e.event;
    if (IsProgression(e)) {
        // Cuts at the second colon: "start:w1:l3" becomes "progression start:w1". With fewer than
        // two colons `second` is npos and substr keeps the whole text.
        const size_t first = e.event.find(':');
        const size_t second = first == std::string::npos ? first : e.event.find(':', first + 1);
        return e.kind + " " + e.event.substr(0, second);
    }
    return e.kind + " " + e.event;
}

// The line is also the tally key for a parameter set, so the same pairs in another order count as
// another set.
std::string ParamsLine(const StoredEvent& e) {
    std::string line;
    for (const auto& [key, value] : e.Params()) {
        // The label already shows these two.
        if (IsProgression(e) && (key == "status" || key == "progression01")) continue;
        line += (line.empty() ? "" : ", ") + key + "=" + value;
    }
    return line.empty() ? "(no parameters)" : line;
}

void ServiceSection(std::string& out, AnalyticsService service, const std::vector<StoredEvent>& all) {
    size_t total = 0, byState[4] = {0, 0, 0, 0};
    Tally<std::string> events;
    std::map<std::string, Tally<std::string>> sets;
    Tally<std::string> warnings;
    for (const StoredEvent& e : all) {
        if (e.service != service) continue;
        ++total;
        // The mask keeps the index inside the four counters whatever number the state holds.
        ++byState[static_cast<int>(e.state) & 3];
        const std::string label = Label(e);
        ++events[label];
        ++sets[label][ParamsLine(e)];
        const bool dropped = e.state == StoredEvent::State::Dropped;
        for (const std::string& w : e.Warnings())
            ++warnings[std::string(dropped ? "drops " : "changes ") + label + ": " + w];
    }
    out += std::string("\n") + ServiceName(service) + ": ";
    if (total == 0) {
        out += "no events\n";
        return;
    }
    out += std::to_string(total) + (total == 1 ? " event (" : " events (") + std::to_string(byState[1]) +
           " delivered, " + std::to_string(byState[0]) + " waiting, " + std::to_string(byState[2]) +
           " dropped, " + std::to_string(byState[3]) + " refused by the collector)\n";
    for (const auto& [label, count] : events.entries()) {
        out += Count(count, 6) + "  " + label + "\n";
        // The loop above fills `events` and `sets` under the same labels, so this lookup finds an
        // existing tally.
        const auto& shown = sets[label].entries();
        for (size_t i = 0; i < shown.size() && i < ShownParameterSets; ++i)
            out += "      " + Count(shown[i].second, 6) + "  " + shown[i].first + "\n";
        // With 15 distinct sets, 12 are listed and this line counts the other 3.
        if (shown.size() > ShownParameterSets)
            out += "              ... and " + std::to_string(shown.size() - ShownParameterSets) +
                   " more parameter sets\n";
    }
    if (warnings.entries().empty()) {
        out += "  no warnings\n";
        return;
    }
    // Counts occurrences, not distinct texts: one warning seen on five events adds 5.
    size_t warned = 0;
    for (const auto& entry : warnings.entries()) warned += entry.second;
    out +=
        "  warnings (" + std::to_string(warned) + "): what the real " + ServiceName(service) + " would do\n";
    for (const auto& [text, count] : warnings.entries()) out += Count(count, 6) + "  " + text + "\n";
}

}  // namespace

std::string Build(const std::vector<StoredEvent>& events, const std::string& source) {
    std::string out = "Analytics events received, from " + source + "\n";
    // The cast relies on the service values running from 0 without gaps.
    for (int i = 0; i < AnalyticsServiceCount; ++i)
        ServiceSection(out, static_cast<AnalyticsService>(i), events);
    return out;
}

bool BuildForFolder(const std::string& folder, std::string& report, std::string& error) {
    const std::string file = (std::filesystem::path(folder) / AnalyticsEventStore::DefaultFileName).string();
    std::error_code ec;
    // Tested before opening, so that a missing store gives a report and true instead of an error.
    if (!std::filesystem::exists(file, ec)) {
        report = "No analytics events received: " + file + " does not exist (no run has recorded any yet)\n";
        return true;
    }
    AnalyticsEventStore store;
    if (!store.OpenForReading(file, error)) return false;
    report = Build(store.All(), file);
    return true;
}

}  // namespace AnalyticsReport
