/*
 * Settings for delivering analytics batches are read from JSON here and accepted only as a whole.
 * The text entry point and the file entry point both parse under the same limits and hand the
 * document to FromDocument, which refuses unknown members, reads each setting into a local copy
 * and assigns the caller's object last. A collector address found on the way goes through
 * CheckCollectorAddress, which splits it by hand into scheme, host, port and path. The file entry
 * point adds what needs a path: defaults for a missing file and the folder for a relative caFile.
 */
#include "platform/sdk/AnalyticsServiceSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/json/Json.h"

namespace {

constexpr JsonLimits kLimits{64u << 10, 8};
// A new setting needs its name here as well as a read in FromDocument; without it the member is
// refused as unknown.
constexpr const char* kMembers[] = {"collector", "caFile", "timeoutSeconds", "firebaseAvailable"};

// The cast matters: std::isalnum is undefined for a negative char. Colons and brackets are absent
// because the caller has already split them off.
bool IsHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

bool IsLoopback(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

bool CheckCollectorAddress(std::string_view address, std::string& why) {
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            why = "holds a blank or a control character";
            return false;
        }
    std::string_view rest;
    bool https = false;
    if (address.rfind("https://", 0) == 0) {
        https = true;
        rest = address.substr(8);
    } else if (address.rfind("http://", 0) == 0) {
        rest = address.substr(7);
    } else {
        why = "is not an https:// (or http://) address";
        return false;
    }
    const size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (authority.find('@') != std::string_view::npos) {
        why = "holds a user name: the collector takes none";
        return false;
    }
    if (path.find_first_of("?#") != std::string_view::npos) {
        why = "holds a query or a fragment";
        return false;
    }
    std::string_view host = authority, port;
    // An IPv6 host holds colons of its own, so its port is looked for only after the closing
    // bracket: "[::1]:8443" gives "[::1]" and "8443".
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            why = "has an unclosed [ in its host";
            return false;
        }
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') {
            why = "has something other than a port after its host";
            return false;
        }
        if (!after.empty()) port = after.substr(1);
    } else if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
        // The first colon splits, so in "a:1:2" the port becomes "1:2" and fails the digit test
        // below.
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    const bool bracketed = !host.empty() && host.front() == '[';
    if (host.empty() || (!bracketed && !std::all_of(host.begin(), host.end(), IsHostChar))) {
        why = "has no host name, or one with characters no host name holds";
        return false;
    }
    // "host:" and "host" both leave port empty; the colon in the authority tells them apart.
    if (authority.find(':') != std::string_view::npos && !bracketed && port.empty()) {
        why = "has an empty port";
        return false;
    }
    if (!port.empty()) {
        long value = 0;
        for (char c : port) {
            // Testing the value before adding a digit keeps it from overflowing on a long port: it
            // never passes 655359. "655360" stops at its sixth digit, while "65536" leaves the
            // loop and is caught by the range test below.
            if (!std::isdigit(static_cast<unsigned char>(c)) || value > 65535) {
                why = "has a port that is not a number from 1 to 65535";
                return false;
            }
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) {
            why = "has a port that is not a number from 1 to 65535";
            return false;
        }
    }
    if (!https && !IsLoopback(host)) {
        why = "sends the player's install id unencrypted: http:// is for this machine only (use https://)";
        return false;
    }
    return true;
}

namespace {

bool FromDocument(const JsonDocument& doc, const std::string& fileName, AnalyticsServiceSettings& out,
                  std::string& error) {
    const JsonValue root = doc.Root();
    if (!root.IsObject()) {
        error = fileName + ": expected an object of settings, found " + root.KindName();
        return false;
    }
    // Unknown names are refused before anything is read, so a misspelt setting is reported instead
    // of quietly leaving its default in force.
    for (const JsonMember& m : root.Members()) {
        bool known = false;
        for (const char* k : kMembers) known = known || m.key == k;
        if (!known) {
            error = fileName + ": " + std::string(m.key) +
                    ": not a setting of the analytics services (the settings are collector, caFile, "
                    "timeoutSeconds, firebaseAvailable)";
            return false;
        }
    }
    AnalyticsServiceSettings read;
    std::string err;
    JsonReader r(root, "", err);
    // An empty collector skips the address check because it means that there is none. The reads
    // that follow run only while the reader is ok, so the error names the first member that
    // failed.
    if (r.Text("collector", read.collector, false) && !read.collector.empty()) {
        std::string why;
        if (!CheckCollectorAddress(read.collector, why))
            r.Fail("collector", "\"" + read.collector + "\" " + why);
    }
    if (r.ok()) r.Text("caFile", read.caFile, false);
    float timeout = 0.f;
    if (r.ok() && r.Float("timeoutSeconds", timeout, false)) {
        // The range is tested on the member's own value held as a double, not on the float above.
        // Both ends are allowed: 1 and 120 pass, 0.5 does not. NaN would slip through both
        // comparisons, hence isfinite.
        const double exact = root.Member("timeoutSeconds").AsFloat();
        if (!std::isfinite(exact) || exact < 1.0 || exact > 120.0)
            r.Fail("timeoutSeconds", root.Member("timeoutSeconds").Write() + " is outside 1 to 120");
        else
            read.timeoutSeconds = exact;
    }
    if (r.ok()) r.Bool("firebaseAvailable", read.firebaseAvailable, false);
    if (!r.ok()) {
        error = fileName + ": " + err;
        return false;
    }
    out = read;
    return true;
}

}  // namespace

bool ParseAnalyticsServiceSettings(std::string_view text, const std::string& fileName,
                                   AnalyticsServiceSettings& out, std::string& error) {
    JsonDocument doc;
    std::string inner;
    if (!ParseJson(text, doc, inner, kLimits)) {
        error = fileName + ": " + inner;
        return false;
    }
    return FromDocument(doc, fileName, out, error);
}

bool ReadAnalyticsServiceSettings(const std::string& path, AnalyticsServiceSettings& out, std::string& error,
                                  bool& missing) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // exists() also returns false when the lookup itself fails. Only a false without an error code
    // counts as missing; otherwise an unreachable file would silently turn into the defaults.
    missing = !fs::exists(path, ec) && !ec;
    if (missing) {
        out = AnalyticsServiceSettings{};
        return true;
    }
    if (!fs::is_regular_file(path, ec)) {
        error = path + ": not a regular file";
        return false;
    }
    JsonDocument doc;
    if (!ReadJsonFile(path, doc, error, kLimits)) return false;
    AnalyticsServiceSettings read;
    if (!FromDocument(doc, path, read, error)) return false;
    // "data/analytics.json" with the caFile "ca.pem" gives "data/ca.pem"; left alone, the name
    // would be resolved against the working directory.
    if (!read.caFile.empty() && fs::path(read.caFile).is_relative())
        read.caFile = (fs::path(path).parent_path() / read.caFile).string();
    out = read;
    return true;
}
