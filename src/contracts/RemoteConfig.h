// The three remotely tuned settings as the level and the lobby read them. The remote
// configuration manager fills them and registers as Instance; with none, a stand-in
// holds the safe defaults. Consumers read them at start and again on RemoteConfigRecieved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/PVPArenaMode.h"
#include "platform/core/Event.h"
#include "platform/core/Services.h"

class IRemoteConfig {
public:
    static inline ServiceRef<IRemoteConfig> Instance;
    // Raised after every taking of values (static: subscribers need not wait for Instance).
    static inline Event<> RemoteConfigRecieved;

    virtual ~IRemoteConfig() = default;

    // Completed levels from which on an interstitial may follow a won level.
    int32_t FirstInterLevel = 0;
    // "low" or "high".
    std::string CameraPos = "high";
    PVPArenaMode PvpArenaMode = PVPArenaMode::None;
};

template <>
struct NullService<IRemoteConfig> {
    static std::unique_ptr<IRemoteConfig> Make() { return std::make_unique<IRemoteConfig>(); }
};
