// The three remotely tuned settings, turned from GameAnalytics' texts into typed values
// with safe defaults and kept for the run. Consumers read the fields at start and again
// on RemoteConfigRecieved, raised each time new values have been taken.
#pragma once

#include <cstdint>
#include <string>

#include "contracts/RemoteConfig.h"
#include "platform/core/Core.h"

class IGameAnalyticsRemoteConfig;

class RemoteConfigManager : public Component, public IRemoteConfig {
public:
    // Instance: the first manager created; later ones destroy themselves.

    static constexpr const char* FirstInterKey = "first_inter";
    static constexpr const char* CameraKey = "camera";
    static constexpr const char* PvpArenaKey = "pvp_arena";

    bool _remoteConfigSaved = false;

    // Reads the three keys now, converts them, and raises RemoteConfigRecieved.
    void UpdateRemoteConfigsValues();

    // The conversions of the remote texts.
    // A 32-bit integer n gives n - 1 when n > 0, else n; anything else gives 0.
    static int32_t ToFirstInterLevel(const std::string& text);
    // "low" and "high" pass; anything else is "high".
    static std::string ToCameraPos(const std::string& text);
    // "reward" and "timer" (exactly); anything else is None.
    static PVPArenaMode ToPvpArenaMode(const std::string& text);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool duplicate_ = false;
    IGameAnalyticsRemoteConfig* subscribedTo_ = nullptr;
    Subscription updateSubscription_;
};
