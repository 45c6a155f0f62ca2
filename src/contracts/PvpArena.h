// The PvP arena offer as the lobby and the arena's screens ask it: the mode the remote
// configuration set, the free entry of the timer mode, and the way into the arena. The
// run-long offer implements it and registers as Instance; with none, a stand-in offers no
// arena (mode None) and enters nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "contracts/PVPArenaMode.h"
#include "platform/core/Event.h"
#include "platform/core/Services.h"

class IPvpArenaOffer {
public:
    static inline ServiceRef<IPvpArenaOffer> Instance;

    virtual ~IPvpArenaOffer() = default;

    // Copy of the remote setting.
    PVPArenaMode PvpArenaMode = PVPArenaMode::None;
    // The free entry of the timer mode is ready.
    bool PvpModeAvailable = false;
    // The current arena visit began with the free entry.
    bool PvpModeEnteredWithTimer = false;
    // Which monster picture the offer panel shows.
    int32_t CurrentIconsIndex = 0;
    // Raised whenever the mode or the availability changes.
    Event<> PvpOfferStateChanged;

    // Starts the countdown when it is due (timer mode, from the third completed level on).
    virtual void InitTimer() {}
    // Consumes the free entry and starts the countdown again.
    virtual void ResetTimer() {}
    // Loads the arena (with an open monster selected).
    virtual void LoadPVPArena() {}
};

template <>
struct NullService<IPvpArenaOffer> {
    static std::unique_ptr<IPvpArenaOffer> Make() { return std::make_unique<IPvpArenaOffer>(); }
};
