// The remote-configuration feature of the GameAnalytics client as the game calls it:
// a readiness query, one value by key (as text, with a default), and a notification
// raised on the main thread whenever new values have arrived.
//
// On desktop the values come from a JSON object file ("remote_config.json" in the data
// folder, or the file given with SetFile), re-read when the file changes:
//
//     { "first_inter": "3", "camera": "low", "pvp_arena": "timer" }
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"

class IGameAnalyticsRemoteConfig {
public:
    virtual ~IGameAnalyticsRemoteConfig() = default;
    // True once remote values have arrived in this run.
    virtual bool IsRemoteConfigsReady() const = 0;
    // The remote text under `key`, or `defaultValue` when the key is absent or no values are there.
    virtual std::string GetRemoteConfigsValueAsString(const std::string& key,
                                                      const std::string& defaultValue) const = 0;
    // Raised on the main thread whenever new remote values have arrived.
    Event<> OnRemoteConfigsUpdated;
};

// Where the game finds the service: the one set with SetCurrent for the running engine,
// else the engine's desktop stand-in, else (no engine) a service that never has values.
class GameAnalyticsRemoteConfig {
public:
    static IGameAnalyticsRemoteConfig& Current();
    // nullptr returns to the default. The service must outlive its use.
    static void SetCurrent(IGameAnalyticsRemoteConfig* service);
};

// The desktop stand-in. It is ready, with whatever the file holds, from the first frame
// after it is created, raises the notification then, and again each time the file
// changes (checked once a second of real time). A missing file means no remote values;
// a malformed one (too large, not JSON, not an object, a value that is no text, number or
// true/false) also means no values, reported in one error line naming the file.
class DesktopRemoteConfig final : public EngineSystem, public IGameAnalyticsRemoteConfig {
public:
    static constexpr const char* DefaultFileName = "remote_config.json";
    static constexpr std::uintmax_t MaxFileBytes = 1u << 20;
    static constexpr double PollSeconds = 1.0;

    // The file to read (the --remote-config option). Empty returns to the data folder's file.
    void SetFile(const std::string& path);
    // The folder holding DefaultFileName when no file is set. Until one is given, the folder
    // of the settings store in use is taken.
    void SetDataFolder(const std::string& folder);
    // The file in use ("" when there is none to read).
    std::string FilePath() const;

    bool IsRemoteConfigsReady() const override { return ready_; }
    std::string GetRemoteConfigsValueAsString(const std::string& key,
                                              const std::string& defaultValue) const override;
    size_t ValueCount() const { return values_.size(); }

    void Update(float dt) override;

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp Look(const std::string& path) const;
    // Replaces the values with the file's (none when it is missing or malformed).
    void Load(const std::string& path);

    std::string file_;
    std::string folder_;
    std::map<std::string, std::string> values_;
    bool ready_ = false;
    bool reloadRequested_ = true;
    std::string loadedPath_;
    Stamp loadedStamp_;
    double sinceCheck_ = 0.0;
};
