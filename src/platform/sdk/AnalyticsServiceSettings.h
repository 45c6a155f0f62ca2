// Where the desktop stand-ins of the analytics services deliver their batches. The values
// come from "analytics.json" in the data folder, every member optional:
//
//     { "collector": "https://collector.example:8443/ingest", "caFile": "ca.pem",
//       "timeoutSeconds": 10, "firebaseAvailable": true }
//
// and the --analytics-collector and --analytics-ca flags override the first two. With no
// collector (the default) batches are only marked delivered.
#pragma once

#include <string>
#include <string_view>

struct AnalyticsServiceSettings {
    static constexpr const char* FileName = "analytics.json";

    // The collector's base address; the services post to it + "/appsflyer", "/gameanalytics"
    // and "/firebase". Empty: no collector.
    std::string collector;
    // A file of certificates (PEM) that the collector's certificate is checked against, in
    // place of the system's; empty takes the system's.
    std::string caFile;
    // Longest a delivery may take, connection included.
    double timeoutSeconds = 10.0;
    // What Firebase's dependency check finds on this machine.
    bool firebaseAvailable = true;

    bool operator==(const AnalyticsServiceSettings&) const = default;
};

// Checks a collector address: "https://host[:port][/path]", or "http://" to this machine
// only (127.0.0.1, ::1 or localhost), since events carry the player's install id. No user
// name or password, query or fragment, blank or control character. False with `why`.
bool CheckCollectorAddress(std::string_view address, std::string& why);

// Reads the settings from the text of a JSON object. On a bad document, a member of the
// wrong kind or out of its range, or a member that is no setting, it returns false with
// `error` naming `fileName` and the member, and leaves `out` unchanged.
bool ParseAnalyticsServiceSettings(std::string_view text, const std::string& fileName,
                                   AnalyticsServiceSettings& out, std::string& error);
// The same for a file; a relative caFile is taken from the file's folder. A missing file
// is no error: `out` gets the defaults and `missing` is set.
bool ReadAnalyticsServiceSettings(const std::string& path, AnalyticsServiceSettings& out, std::string& error,
                                  bool& missing);
