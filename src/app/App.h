// The game's executable, minus main(): options, start-up, and the frame loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AdNetworkSettings.h"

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
    // The autoplay bot leaves won levels through the multiplied claim.
    bool autoplayClaim = false;
    // Draws the frame at the end of the run (--seconds, --frames or the autoplay) into
    // this PNG file, offscreen, on the fixed headless step.
    std::string screenshot;
    bool fullscreen = false;
    // The window's (or the screenshot's) size in pixels: portrait by default.
    int width = 540;
    int height = 960;
    // Shaders and context of OpenGL ES 3.0 instead of OpenGL 3.3 core.
    bool gles = false;
    // --ads: the ad network's fill for the whole run, over what ads.json says.
    AdsOverride ads = AdsOverride::None;
    // --analytics-report: print what each analytics service received (alone: without a run).
    bool analyticsReport = false;
    // --analytics-collector and --analytics-ca: where the analytics batches go, over
    // analytics.json of the data folder.
    std::string analyticsCollector;
    std::string analyticsCa;
};

// Parses the command line. On a bad flag or value it prints what is wrong and the
// usage and sets `exitCode` (2); on --help it prints the usage and sets 0.
std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, int& exitCode);

// Runs the game until the time or frame limit, or a quit request. Returns the exit code.
int RunApp(const AppOptions& options);
