/*
 * Reads the ad network's settings from JSON text or a file, checks them against a table of members
 * and ranges, and prints them for the log. Both entry points parse under the same limits and end
 * in FromDocument, which fills a local copy and assigns it to the caller's object only once
 * everything has passed. The override flag's words are converted here too, apart from the
 * settings.
 */
#include "platform/sdk/AdNetworkSettings.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/json/Json.h"

namespace {

// A settings file of a few lines: anything much larger is not one.
constexpr JsonLimits kLimits{64u << 10, 8};

std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// One row drives the name check, the reading and the range check through a pointer to member. A
// new numeric setting needs a row here, and a mention in Describe, which doesn't use the table.
struct NumberMember {
    const char* key;
    double AdNetworkSettings::*field;
    double lo, hi;
};

// The limits keep a slip of the finger from a network that never answers or an ad that
// never ends: half a minute is a very slow network, two minutes a very long video.
constexpr NumberMember kNumbers[] = {
    {"loadLatency", &AdNetworkSettings::loadLatency, 0.0, 30.0},
    {"initLatency", &AdNetworkSettings::initLatency, 0.0, 30.0},
    {"fillPercent", &AdNetworkSettings::fillPercent, 0.0, 100.0},
    {"interstitialSeconds", &AdNetworkSettings::interstitialSeconds, 1.0, 60.0},
    {"rewardedSeconds", &AdNetworkSettings::rewardedSeconds, 1.0, 120.0},
};
// Kept out of the table because it is a bool; IsKnown, KnownMembers and FromDocument each handle
// it by name.
constexpr const char* kFailDisplay = "failDisplay";

std::string KnownMembers() {
    std::string names;
    for (const NumberMember& m : kNumbers) names += std::string(names.empty() ? "" : ", ") + m.key;
    return names + ", " + kFailDisplay;
}

bool IsKnown(std::string_view key) {
    if (key == kFailDisplay) return true;
    for (const NumberMember& m : kNumbers)
        if (key == m.key) return true;
    return false;
}

}  // namespace

std::string AdNetworkSettings::Describe() const {
    return "load latency " + Number(loadLatency) + " s, init latency " + Number(initLatency) + " s, fill " +
           Number(fillPercent) + " %, interstitials " + Number(interstitialSeconds) + " s, rewarded videos " +
           Number(rewardedSeconds) + " s" + (failDisplay ? ", display fails" : "");
}

// The match is exact and case-sensitive. "none" is refused although ToString can return it, since
// None is the state without the flag.
bool ParseAdsOverride(std::string_view text, AdsOverride& out) {
    static constexpr std::pair<std::string_view, AdsOverride> kNames[] = {
        {"off", AdsOverride::Off}, {"fill", AdsOverride::Fill}, {"fail", AdsOverride::Fail}};
    for (const auto& [name, mode] : kNames)
        if (text == name) {
            out = mode;
            return true;
        }
    return false;
}

const char* ToString(AdsOverride mode) {
    switch (mode) {
        case AdsOverride::None:
            return "none";
        case AdsOverride::Off:
            return "off";
        case AdsOverride::Fill:
            return "fill";
        case AdsOverride::Fail:
            return "fail";
    }
    return "none";
}

namespace {

bool FromDocument(const JsonDocument& doc, const std::string& fileName, AdNetworkSettings& out,
                  std::string& error) {
    const JsonValue root = doc.Root();
    if (!root.IsObject()) {
        error = fileName + ": expected an object of settings, found " + root.KindName();
        return false;
    }
    // A misspelt member would otherwise be ignored without a word, and the run would
    // quietly use the default the author meant to change.
    for (const JsonMember& m : root.Members())
        if (!IsKnown(m.key)) {
            error = fileName + ": " + std::string(m.key) +
                    ": not a setting of the ad network (the settings are " + KnownMembers() + ")";
            return false;
        }
    // Starts from the defaults, so absent members keep them, and a failure further down leaves
    // `out` untouched.
    AdNetworkSettings read;
    std::string err;
    JsonReader r(root, "", err);
    for (const NumberMember& m : kNumbers) {
        float value = 0.f;
        // False means either an absent member or one of the wrong kind; ok() tells them apart.
        // Absent is fine, as the last argument makes the member optional.
        if (!r.Float(m.key, value, false)) {
            if (!r.ok()) break;
            continue;
        }
        // Read again at full precision: the reader's float would turn 0.1 into 0.100000001.
        const double exact = root.Member(m.key).AsFloat();
        // Both bounds are allowed: fillPercent takes 100 but not 100.5. The finite test is needed
        // because a NaN compares false with either bound and would slip through.
        if (!std::isfinite(exact) || exact < m.lo || exact > m.hi) {
            r.Fail(m.key, root.Member(m.key).Write() + " is outside " + Number(m.lo) + " to " + Number(m.hi));
            break;
        }
        read.*m.field = exact;
    }
    // Skipped after a failure, so the first error is the one reported.
    if (r.ok()) r.Bool(kFailDisplay, read.failDisplay, false);
    if (!r.ok()) {
        error = fileName + ": " + err;
        return false;
    }
    out = read;
    return true;
}

}  // namespace

bool ParseAdNetworkSettings(std::string_view text, const std::string& fileName, AdNetworkSettings& out,
                            std::string& error) {
    JsonDocument doc;
    std::string inner;
    if (!ParseJson(text, doc, inner, kLimits)) {
        error = fileName + ": " + inner;
        return false;
    }
    return FromDocument(doc, fileName, out, error);
}

bool ReadAdNetworkSettings(const std::string& path, AdNetworkSettings& out, std::string& error,
                           bool& missing) {
    std::error_code ec;
    // An error while looking, such as a folder that may not be searched, doesn't count as missing.
    // It goes on to the next check and is reported instead of quietly giving the defaults.
    missing = !std::filesystem::exists(path, ec) && !ec;
    if (missing) {
        out = AdNetworkSettings{};
        return true;
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": not a regular file";
        return false;
    }
    JsonDocument doc;
    if (!ReadJsonFile(path, doc, error, kLimits)) return false;
    return FromDocument(doc, path, out, error);
}
