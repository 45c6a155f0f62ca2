// The run-long state of the PvP arena offer: the mode the remote configuration sets, the
// 600-second countdown of the timer mode with the free entry it opens, and the way into
// the arena. It tells the lobby's view of every change through PvpOfferStateChanged.
#pragma once

#include <cstdint>

#include "contracts/PvpArena.h"
#include "platform/core/Core.h"

class Timer;

class PvpArenaOffer : public Component, public IPvpArenaOffer {
public:
    // Instance (of the contract): the first offer created; later ones destroy themselves.
    static constexpr const char* AvailableKey = "PvpModeAvailable";
    static constexpr const char* PopupKey = "PVPOfferPopup";
    // The countdown runs in the lobby from this many completed levels on.
    static constexpr int32_t TimerFromLevel = 3;

    // The PvP timer of the timers handler, taken at start (null without a handler).
    ::Timer* Timer = nullptr;
    // The countdown may still be started in this run.
    bool _startTimer = true;

    // The offer of this run, or null (tests, tools).
    static PvpArenaOffer* Current();

    // Takes the remote mode and tells the listeners.
    void UpdatePvpArenaMode();
    void InitTimer() override;
    void ResetTimer() override;
    // The countdown ran out: one entry is free.
    void EnablePvpMode();
    void LoadPVPArena() override;
    void LoadPvpOfferData();
    void SavePvpOfferData();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool duplicate_ = false;
    Subscription remoteSubscription_;
};
