/*
 * Parses the command line into options and then carries out one whole run from them. RunApp finds
 * and locks the data folder, opens the log and settings, seeds the random numbers, opens a window
 * if one is wanted, and builds the engine inside its own scope. The loop ticks until a limit, a
 * signal, the bot or the player ends it; after it come the reports and the screenshot. Exit codes
 * are 0 for success, 1 for a failed run, 2 for bad input, and a signal's own code. Process-wide
 * settings are undone before returning, so the order of setup and teardown matters.
 */
#include "app/App.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/Autoplay.h"
#include "app/NumberFlags.h"
#include "app/StopSignals.h"
#include "content/GameScenes.h"
#include "content/OpponentCells.h"
#include "platform/anim/Tween.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/sdk/AnalyticsReport.h"
#include "platform/sdk/DesktopAdNetwork.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "platform/sdk/GameAnalyticsRemoteConfig.h"
#include "platform/sdk/InAppReview.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FolderLock.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Screen.h"
#include "platform/window/Window.h"

namespace {

// Game time per tick for headless and screenshot runs, whatever the real time taken: two game
// seconds at normal speed are 120 ticks.
constexpr float kHeadlessStep = 1.f / 60.f;

// Returns false for an unknown name and leaves the level as it was.
bool ApplyLogLevel(const std::string& level) {
    if (level == "log")
        Debug::SetMinimumLevel(LogLevel::Log);
    else if (level == "warning")
        Debug::SetMinimumLevel(LogLevel::Warning);
    else if (level == "error")
        Debug::SetMinimumLevel(LogLevel::Error);
    else
        return false;
    return true;
}

// Draws one frame, reads it back and writes it as a PNG. The result is the process exit code: 0
// when the file is written, 1 when reading or writing fails.
int SaveScreenshot(GLRenderer& renderer, const std::string& path) {
    renderer.DrawFrame();
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    std::string error;
    // The size comes from the renderer with the pixels, so the file and the log line match what
    // was really drawn.
    if (!renderer.ReadPixels(pixels, w, h)) {
        std::cerr << "monster-game: the drawn frame cannot be read back for " << path << "\n";
        return 1;
    }
    if (!Screenshot::WritePng(path, w, h, pixels, error)) {
        std::cerr << "monster-game: " << error << "\n";
        return 1;
    }
    const RenderStats& stats = renderer.stats();
    Debug::Log("screenshot " + path + ": " + std::to_string(w) + " x " + std::to_string(h) + ", " +
               std::to_string(stats.drawCalls) + " draw calls");
    return 0;
}

// A flag's number checked as NumberFlags reads it; the text is converted after parsing.
CLI::Validator DecimalIn(const NumberRange<double>& range) {
    // The range is captured by value, since the check runs later, during parsing. CLI11 takes an
    // empty string as acceptance and other text as the error message, which is what ReadDecimal
    // returns.
    return CLI::Validator(
        [range](std::string& text) {
            double v = 0.0;
            return ReadDecimal(text, range, v);
        },
        std::string("a number from ") + range.text);
}

CLI::Validator WholeNumberIn(const NumberRange<long long>& range) {
    return CLI::Validator(
        [range](std::string& text) {
            long long v = 0;
            // Only the message is wanted here; the number read into v is thrown away and read
            // again once parsing is done.
            return ReadWholeNumber(text, range, v);
        },
        std::string("a whole number from ") + range.text);
}

CLI::Validator CollectorAddress() {
    return CLI::Validator(
        [](std::string& text) {
            std::string why;
            // CheckCollectorAddress gives a bool and a reason, which are turned into the
            // empty-or-message form CLI11 expects.
            return CheckCollectorAddress(text, why) ? std::string() : "\"" + text + "\" " + why;
        },
        "an https:// address");
}

// The stand-ins' event store and settings in the data folder, and the flags over them.
void ConfigureAnalytics(Engine& engine, const std::string& dataDir, const AppOptions& options) {
    auto& analytics = engine.GetSystem<DesktopAnalytics>();
    analytics.OpenFolder(dataDir);
    // With neither flag given, the settings the service already holds stay untouched.
    if (options.analyticsCollector.empty() && options.analyticsCa.empty()) return;
    // Working on a copy of the present settings means a flag replaces only its own field:
    // --analytics-ca alone keeps the collector as it was.
    AnalyticsServiceSettings settings = analytics.settings();
    if (!options.analyticsCollector.empty()) settings.collector = options.analyticsCollector;
    if (!options.analyticsCa.empty()) settings.caFile = options.analyticsCa;
    analytics.SetSettings(settings);
}

// Builds the whole report before printing, so a failure writes only an error to stderr and nothing
// to stdout. Returns 0 or 1 as an exit code.
int PrintAnalyticsReport(const std::string& dataDir) {
    std::string report, error;
    if (!AnalyticsReport::BuildForFolder(dataDir, report, error)) {
        std::cerr << "monster-game: --analytics-report: " << error << "\n";
        return 1;
    }
    std::fputs(report.c_str(), stdout);
    return 0;
}

}  // namespace

// Returns the options with exitCode 0 when the run may go on. Otherwise the result is empty and
// exitCode says how to leave: 0 after help, 2 after bad input, with the message already printed.
std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, int& exitCode) {
    AppOptions o;
    CLI::App cli{"monster-game: steer a monster through rooms of enemies, boxes, barrels and coins"};
    cli.add_flag("--headless", o.headless, "Run without a window or sound, on a fixed 1/60 s step");
    // Numbers are kept as written and read in decimal after parsing.
    constexpr NumberRange<double> secondsRange{0.0, 1e9, "0 to 1e9"};
    constexpr NumberRange<long long> framesRange{0, 1000000000, "0 to 1e9"};
    // The upper end is the largest 32-bit unsigned value, so the later cast to uint32_t loses
    // nothing.
    constexpr NumberRange<long long> seedRange{0, UINT32_MAX, "0 to 4294967295"};
    constexpr NumberRange<long long> autoplayRange{1, 1000, "1 to 1000"};
    // These texts are bound to the parser by reference and must stay alive until cli.parse has
    // filled them.
    std::string secondsText, framesText, seedText, autoplayText;
    auto* seconds = cli.add_option("--seconds", secondsText, "Exit 0 after this many seconds of game time")
                        ->check(DecimalIn(secondsRange))
                        ->type_name("FLOAT");
    auto* frames = cli.add_option("--frames", framesText, "Exit 0 after this many frames")
                       ->check(WholeNumberIn(framesRange))
                       ->type_name("INT");
    cli.add_option("--data-dir", o.dataDir, "Folder for saves and logs (default: the user's data folder)");
    auto* seed = cli.add_option("--seed", seedText, "Seed of the random numbers (runs are repeatable)")
                     ->check(WholeNumberIn(seedRange))
                     ->type_name("UINT");
    cli.add_option("--log-level", o.logLevel, "Lowest level logged: log, warning or error")
        ->check(CLI::IsMember({"log", "warning", "error"}));
    cli.add_option("--remote-config", o.remoteConfig,
                   "JSON file of remote settings (default: remote_config.json in the data folder)")
        ->check(CLI::ExistingFile);
    auto* autoplay = cli.add_option("--autoplay", autoplayText,
                                    "Play this many levels with the autoplay bot, print each, then exit")
                         ->check(WholeNumberIn(autoplayRange))
                         ->type_name("INT");
    // needs() makes this flag an error without --autoplay, as it only changes what the bot does.
    cli.add_flag("--autoplay-claim", o.autoplayClaim,
                 "The autoplay bot takes the win panel's rewarded video (the multiplied claim, or the skin "
                 "offer the panel shows instead) rather than Next")
        ->needs(autoplay);
    cli.add_option(
        "--screenshot", o.screenshot,
        "Draw the last frame of the run (see --seconds) into this PNG file and exit; needs a display "
        "(xvfb-run works)");
    cli.add_flag("--fullscreen", o.fullscreen, "Open the window full screen");
    std::string size;
    auto* sizeOption =
        cli.add_option("--size", size, "Window or screenshot size in pixels, WxH (default 540x960)");
    cli.add_flag("--gles", o.gles, "Draw with OpenGL ES 3.0 instead of OpenGL 3.3 core");
    std::string ads;
    auto* adsOption =
        cli.add_option("--ads", ads,
                       "The ad network for the whole run: off (no ad service), fill (every load "
                       "fills) or fail (every load fails); default: as ads.json in the data folder")
            ->check(CLI::IsMember({"off", "fill", "fail"}));
    cli.add_flag("--analytics-report", o.analyticsReport,
                 "Print what each analytics service received (events, counts, warnings) from the data "
                 "folder's event store; alone it runs no game, after a run it prints at the end");
    cli.add_option("--analytics-collector", o.analyticsCollector,
                   "Send the analytics services' batches to this https:// address (default: analytics.json "
                   "in the data folder, else none)")
        ->check(CollectorAddress());
    cli.add_option(
           "--analytics-ca", o.analyticsCa,
           "Check the analytics collector's certificate against this PEM file instead of the system's")
        ->check(CLI::ExistingFile);
    // Only one of the two limits may be given, so the end of a run is never ambiguous.
    seconds->excludes(frames);
    // A screenshot run opens a hidden window to draw with, which a headless run does without.
    cli.get_option("--headless")->excludes("--screenshot");

    try {
        // CLI11 reports both help and errors by throwing. The help exception derives from
        // ParseError, so it has to be caught first or asking for help would exit with 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::cerr << "monster-game: " << e.what() << "\n\n" << cli.help();
        exitCode = 2;
        return std::nullopt;
    }
    // The size holds two numbers in one text, so it is checked here by hand rather than by a
    // validator; without the flag the default width and height stay.
    if (*sizeOption && !ParseWindowSize(size, o.width, o.height)) {
        std::cerr << "monster-game: --size: \"" << size << "\" is not WxH with both from 1 to 16384\n\n"
                  << cli.help();
        exitCode = 2;
        return std::nullopt;
    }
    // Without one of these limits the run has no defined last frame to draw. An autoplay run
    // counts, since it ends when its levels are done.
    if (!o.screenshot.empty() && !*seconds && !*frames && !*autoplay) {
        std::cerr
            << "monster-game: --screenshot needs --seconds, --frames or --autoplay to say which frame\n\n"
            << cli.help();
        exitCode = 2;
        return std::nullopt;
    }
    // The parser has already limited the text to off, fill or fail; without the flag o.ads keeps
    // its default.
    if (*adsOption) ParseAdsOverride(ads, o.ads);
    // The validators have accepted these; reading them again only converts.
    if (double v = 0.0; *seconds && ReadDecimal(secondsText, secondsRange, v).empty()) o.seconds = v;
    if (long long v = 0; *frames && ReadWholeNumber(framesText, framesRange, v).empty())
        o.frames = static_cast<long>(v);
    if (long long v = 0; *seed && ReadWholeNumber(seedText, seedRange, v).empty())
        o.seed = static_cast<uint32_t>(v);
    if (long long v = 0; *autoplay && ReadWholeNumber(autoplayText, autoplayRange, v).empty())
        o.autoplay = static_cast<int>(v);
    // Kept apart from the value, so that an explicit --seed 0 differs from no seed at all.
    o.seedGiven = static_cast<bool>(*seed);
    exitCode = 0;
    return o;
}

// Performs one complete run and returns the process exit code. Failures once the engine exists set
// code and fall through to the common teardown instead of returning.
int RunApp(const AppOptions& options) {
    // First, so that the window's SDL leaves these signals to the run.
    StopSignals stop;
    ApplyLogLevel(options.logLevel);
    // A path that can never be a folder is bad input, like a bad flag (2); a folder the system
    // refuses is a failure of the run (1).
    const DataFolder folder = FindDataFolder(options.dataDir);
    // No log file is open yet at this point, so the message goes to stderr.
    if (!folder.ok()) {
        std::cerr << "monster-game: " << folder.error << "\n";
        return folder.badPath ? 2 : 1;
    }
    const std::string& dataDir = folder.path;
    // A report alone reads the store and runs nothing: it needs no lock, and may read the folder of a
    // run in progress.
    const bool runs =
        options.seconds || options.frames || options.autoplay > 0 || !options.screenshot.empty();
    // A flag such as --headless does not count as a run: with --analytics-report it still only
    // prints. A limit of zero does count, because the options are tested for presence, not for
    // value.
    if (options.analyticsReport && !runs) return PrintAnalyticsReport(dataDir);
    // One run per data folder, taken before the log file of a run that may hold it is touched.
    FolderLock lock;
    std::string lockMessage;
    const FolderLock::Result locked = lock.Acquire(dataDir, lockMessage);
    // Another run holds the folder: leave before opening its log file or settings.
    if (locked == FolderLock::Result::Busy) {
        std::cerr << "monster-game: " << lockMessage << "\n";
        return 1;
    }
    Debug::SetLogFile((std::filesystem::path(dataDir) / "monster-game.log").string());
    Debug::Log("monster-game starting; data folder " + dataDir);
    // A folder that takes no lock file is, as a rule, read-only, and then so is the save: the run goes on.
    if (locked == FolderLock::Result::Unavailable)
        Debug::LogWarning(lockMessage + "; running without the lock");

    Settings settings;
    settings.Open((std::filesystem::path(dataDir) / Settings::DefaultFileName).string());
    // The global points at a local object, so each later way out of this function has to clear it.
    Settings::SetCurrent(&settings);
    // Without --seed the low 32 bits of the clock's tick count serve, so runs normally differ.
    const uint32_t seed =
        options.seedGiven
            ? options.seed
            : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Seeded before the engine and the scenes exist, so that whatever they draw while being built
    // already follows the seed.
    Random::InitState(seed);

    // The window (and its GL context) outlives the engine, whose renderer frees GL objects.
    const bool screenshot = !options.screenshot.empty();
    std::unique_ptr<Window> window;
    // A screenshot needs a GL context and so a window too, but a hidden one, never full screen and
    // without vertical sync.
    if (screenshot || !options.headless) {
        WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.fullscreen = options.fullscreen && !screenshot;
        wo.hidden = screenshot;
        wo.vsync = !screenshot;
        wo.dialect = options.gles ? ShaderDialect::GLES300 : ShaderDialect::GL330Core;
        std::string why;
        window = Window::Open(wo, why);
        if (!window && screenshot) {
            // This return skips the teardown at the end, so the settings pointer and the log file
            // are reset by hand.
            std::cerr << "monster-game: --screenshot needs a display to draw with: " << why << "\n";
            Settings::SetCurrent(nullptr);
            Debug::SetLogFile("");
            return 1;
        }
        // A normal run goes on with a null window; the code below tests the pointer before using
        // it.
        if (!window) Debug::LogWarning("no window (" + why + "): running headless in real time");
    }
    if (screenshot) Screen::SetSize(options.width, options.height);

    int code = 0;
    {
        // The inner scope destroys the engine and its systems before window.reset() below closes
        // the GL context.
        Engine engine;
        engine.GetSystem<InputSystem>();
        engine.GetSystem<TweenSystem>();
        engine.GetSystem<AudioSystem>();
        engine.GetSystem<PhysicsWorld>();
        engine.GetSystem<NavMeshSystem>();
        auto& remote = engine.GetSystem<DesktopRemoteConfig>();
        remote.SetDataFolder(dataDir);
        // The file named by the flag is set after the folder.
        if (!options.remoteConfig.empty()) remote.SetFile(options.remoteConfig);
        auto& ads = engine.GetSystem<DesktopAdNetwork>();
        // The ad network shares the run's seed, so its random choices can repeat along with the
        // game's.
        ads.SetSeed(seed);
        ads.LoadSettings(dataDir);
        // Applied after the settings from the folder have been loaded, as the flag is meant to
        // hold for the whole run.
        ads.SetOverride(options.ads);
        // The bot has no hand for a close button: its ads run out and close themselves.
        if (options.autoplay > 0) ads.SetWatched(false);
        IAdMediationClient::Instance = &ads;
        ConfigureAnalytics(engine, dataDir, options);
        Device::SetPersistentDataPath(dataDir);
        engine.GetSystem<DesktopReviewService>().LoadSettings(dataDir);
        // Stays null without a window, which is why the screenshot step at the end tests it.
        GLRenderer* renderer = nullptr;
        if (window) {
            renderer = &engine.GetSystem<GLRenderer>();
            std::string why;
            // The two steps share one flag and one reason: the offscreen target is tried only
            // after a successful start, and either failure ends in the same error path.
            bool drawing = renderer->Initialize(window->dialect(), why);
            if (drawing && screenshot)
                drawing = renderer->UseOffscreenTarget(options.width, options.height, why);
            if (!drawing) {
                std::cerr << "monster-game: the renderer cannot start: " << why << "\n";
                Debug::LogError("the renderer cannot start: " + why);
                code = 1;
            }
            // A screenshot run draws only the frame it saves.
            renderer->drawEveryFrame = !screenshot;
            // A player at the window hears the game; without an output it plays on silently.
            if (!screenshot) engine.GetSystem<AudioSystem>().OpenDevice();
        }
        content::GameConfig config;
        std::string error;
        // Skipped when the renderer has already failed, so the first failure's code is kept and no
        // scenes are registered.
        if (code == 0 && !content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) {
            Debug::LogError("the game's data file is refused: " + error);
            code = 1;
        } else if (code == 0) {
            content::RegisterGameScenes(config);
            content::UseRandomPlayerIdentities();
        }
        // The code is tested first, so no scene is loaded after an earlier failure; a scene that
        // fails to load turns 0 into 1.
        if (code != 0 || !engine.LoadSceneNow(content::BootScene)) {
            code = code ? code : 1;
        } else {
            // Screenshots step like headless runs, so the same seed draws the same frame.
            const bool fixedStep = options.headless || screenshot;
            // True only for a window the player can see; it decides whether events are pumped and
            // buffers swapped.
            const bool interactive = window && !screenshot;
            AutoplaySystem* autoplay = nullptr;
            if (options.autoplay > 0) {
                autoplay = &engine.GetSystem<AutoplaySystem>();
                // The bot is set up after the boot scene has loaded and before the first tick.
                autoplay->Begin(options.autoplay, config.nameScens, options.autoplayClaim);
            }
            // A paused game never reaches its --seconds; a screenshot run still ends.
            const long frameGuard =
                options.seconds ? static_cast<long>(*options.seconds * 60.0 * 4.0) + 600 : -1;
            auto last = std::chrono::steady_clock::now();
            long frame = 0;
            // The conditions are tested before each tick, so --frames 0 ticks nothing and --frames
            // 3 ticks exactly three times. A signal is noticed here too, after the current frame
            // is complete.
            while (!engine.quitRequested()) {
                if (stop.received()) break;
                if (options.frames && frame >= *options.frames) break;
                // Summed steps of 1/60 may fall a hair short of the limit; the small tolerance
                // keeps that from costing an extra frame.
                if (options.seconds && Time::time() >= *options.seconds - 1e-6) break;
                if (autoplay && autoplay->finished()) break;
                // Only a screenshot run uses the guard. It leaves the loop normally, so the
                // picture is still taken.
                if (screenshot && frameGuard >= 0 && frame >= frameGuard) {
                    Debug::LogWarning("game time stood still before " + std::to_string(*options.seconds) +
                                      " s; drawing the frame reached");
                    break;
                }
                // PumpEvents returns false when the run should end, and the loop stops before
                // another tick.
                if (interactive && !window->PumpEvents()) break;
                if (fixedStep) {
                    // No sleep on this path, so a fixed-step run goes as fast as the machine
                    // allows.
                    engine.Tick(kHeadlessStep);
                } else {
                    // Vertical sync paces a window; the sleep only caps a loop without it.
                    std::this_thread::sleep_until(last +
                                                  std::chrono::microseconds(interactive ? 15000 : 16667));
                    // Measured after the sleep, so the step covers the wait, the previous tick and
                    // its buffer swap. The 15 ms wait is shorter than a 60 Hz frame of about 16.7
                    // ms, which leaves vertical sync to set the exact pace.
                    auto now = std::chrono::steady_clock::now();
                    engine.Tick(std::chrono::duration<float>(now - last).count());
                    // Taking over the same reading, rather than asking the clock again, loses no
                    // time between two steps.
                    last = now;
                }
                if (interactive) window->SwapBuffers();
                ++frame;
            }
            // Read again after the loop, so a signal that came during the last frame still decides
            // the exit code, even if another condition ended the loop.
            const int signal = stop.received();
            Debug::Log("monster-game stopping after " + std::to_string(frame) + " frames, " +
                       std::to_string(Time::time()) + " s of game time" +
                       (signal ? std::string(" on SIG") + sigabbrev_np(signal) : std::string()));
            if (autoplay) std::fputs(autoplay->Report().c_str(), stdout);
            if (options.analyticsReport) {
                // Pushes out the bot's report first, so that it stands before an error the
                // analytics report may write to stderr. The result of that report does not change
                // the run's exit code.
                std::fflush(stdout);
                PrintAnalyticsReport(dataDir);
            }
            // A stopped run has not reached the frame it was to draw. Saves are committed at each
            // write: there is nothing more to save.
            if (signal)
                code = StopSignals::ExitCode(signal);
            else if (screenshot && renderer)
                code = SaveScreenshot(*renderer, options.screenshot);
        }
    }
    // Noted before the reset, which makes the pointer null.
    const bool resized = screenshot || window != nullptr;
    window.reset();
    // The next run in this process (tests) starts from the designed screen again.
    if (resized) Screen::Reset();
    Device::SetPersistentDataPath("");
    // The settings object is a local about to be destroyed, so the global pointer must not outlive
    // it.
    Settings::SetCurrent(nullptr);
    // The log file is closed last, after the engine, window and settings are done with.
    Debug::SetLogFile("");
    return code;
}
