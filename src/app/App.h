// The game's executable, minus main(): options, start-up, and the frame loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string dataDir;
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string logLevel = "log";
    std::string remoteConfig;
    int autoplay = 0;
};

// Parses the command line. On a bad flag or value it prints what is wrong and the
// usage and sets `exitCode` (2); on --help it prints the usage and sets 0.
std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, int& exitCode);

// Runs the game until the time or frame limit, or a quit request. Returns the exit code.
int RunApp(const AppOptions& options);
