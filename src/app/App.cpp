#include "app/App.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/Autoplay.h"
#include "content/GameScenes.h"
#include "platform/core/Core.h"
#include "platform/anim/Tween.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdk/GameAnalyticsRemoteConfig.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"

namespace {

constexpr float kHeadlessStep = 1.f / 60.f;

bool ApplyLogLevel(const std::string& level) {
    if (level == "log") Debug::SetMinimumLevel(LogLevel::Log);
    else if (level == "warning") Debug::SetMinimumLevel(LogLevel::Warning);
    else if (level == "error") Debug::SetMinimumLevel(LogLevel::Error);
    else return false;
    return true;
}

}  // namespace

std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, int& exitCode) {
    AppOptions o;
    CLI::App cli{"monster-game: steer a monster through rooms of enemies, boxes, barrels and coins"};
    cli.add_flag("--headless", o.headless, "Run without a window or sound, on a fixed 1/60 s step");
    double secondsValue = 0.0;
    long framesValue = 0;
    auto* seconds = cli.add_option("--seconds", secondsValue, "Exit 0 after this many seconds of game time")
                        ->check(CLI::Range(0.0, 1e9, "a number of seconds from 0 to 1e9"));
    auto* frames = cli.add_option("--frames", framesValue, "Exit 0 after this many frames")
                       ->check(CLI::Range(0L, 1000000000L, "a frame count from 0 to 1e9"));
    cli.add_option("--data-dir", o.dataDir, "Folder for saves and logs (default: the user's data folder)");
    auto* seed = cli.add_option("--seed", o.seed, "Seed of the random numbers (runs are repeatable)");
    cli.add_option("--log-level", o.logLevel, "Lowest level logged: log, warning or error")
        ->check(CLI::IsMember({"log", "warning", "error"}));
    cli.add_option("--remote-config", o.remoteConfig,
                   "JSON file of remote settings (default: remote_config.json in the data folder)")
        ->check(CLI::ExistingFile);
    cli.add_option("--autoplay", o.autoplay, "Play this many levels with the autoplay bot, print each, then exit")
        ->check(CLI::Range(1, 1000, "a level count from 1 to 1000"));
    seconds->excludes(frames);

    try {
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
    if (*seconds) o.seconds = secondsValue;
    if (*frames) o.frames = framesValue;
    o.seedGiven = static_cast<bool>(*seed);
    exitCode = 0;
    return o;
}

int RunApp(const AppOptions& options) {
    ApplyLogLevel(options.logLevel);
    std::string dataDir = AppDataFolder(options.dataDir);
    if (dataDir.empty()) {
        std::cerr << "monster-game: no data folder can be used (" << options.dataDir << ")\n";
        return 1;
    }
    Debug::SetLogFile((std::filesystem::path(dataDir) / "monster-game.log").string());
    Debug::Log("monster-game starting; data folder " + dataDir);

    Settings settings;
    settings.Open((std::filesystem::path(dataDir) / Settings::DefaultFileName).string());
    Settings::SetCurrent(&settings);
    Random::InitState(options.seedGiven ? options.seed
                                        : static_cast<uint32_t>(std::chrono::steady_clock::now()
                                                                    .time_since_epoch()
                                                                    .count()));

    int code = 0;
    {
        Engine engine;
        engine.GetSystem<InputSystem>();
        engine.GetSystem<TweenSystem>();
        engine.GetSystem<AudioSystem>();
        engine.GetSystem<PhysicsWorld>();
        engine.GetSystem<NavMeshSystem>();
        auto& remote = engine.GetSystem<DesktopRemoteConfig>();
        remote.SetDataFolder(dataDir);
        if (!options.remoteConfig.empty()) remote.SetFile(options.remoteConfig);
        content::GameConfig config;
        std::string error;
        if (!content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) {
            Debug::LogError("the game's data file is refused: " + error);
            code = 1;
        } else {
            content::RegisterGameScenes(config);
        }
        if (code != 0 || !engine.LoadSceneNow(content::BootScene)) {
            code = code ? code : 1;
        } else {
            const bool headless = options.headless;
            AutoplaySystem* autoplay = nullptr;
            if (options.autoplay > 0) {
                autoplay = &engine.GetSystem<AutoplaySystem>();
                autoplay->Begin(options.autoplay, config.nameScens);
            }
            if (!headless) Debug::Log("no window in this build yet: running headless in real time");
            auto last = std::chrono::steady_clock::now();
            long frame = 0;
            while (!engine.quitRequested()) {
                if (options.frames && frame >= *options.frames) break;
                if (options.seconds && Time::time >= *options.seconds - 1e-6) break;
                if (autoplay && autoplay->finished()) break;
                if (headless) {
                    engine.Tick(kHeadlessStep);
                } else {
                    std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
                    auto now = std::chrono::steady_clock::now();
                    engine.Tick(std::chrono::duration<float>(now - last).count());
                    last = now;
                }
                ++frame;
            }
            Debug::Log("monster-game stopping after " + std::to_string(frame) + " frames, " +
                       std::to_string(Time::time) + " s of game time");
            if (autoplay) std::fputs(autoplay->Report().c_str(), stdout);
        }
    }
    Settings::SetCurrent(nullptr);
    Debug::SetLogFile("");
    return code;
}
