/*
 * Holds whether a free arena entry is ready and moves between waiting and ready. InitTimer starts
 * the countdown, its callback EnablePvpMode opens the entry, and ResetTimer closes it and begins
 * again. Listeners read the fields when PvpOfferStateChanged is raised, so a change is written
 * before the event.
 */
#include "offers/PvpArenaOffer.h"

#include <string>

#include "contracts/RemoteConfig.h"
#include "core/GameData.h"
#include "offers/TimersHandler.h"
#include "platform/storage/Settings.h"

PvpArenaOffer* PvpArenaOffer::Current() {
    return dynamic_cast<PvpArenaOffer*>(Instance.get());
}

void PvpArenaOffer::Awake() {
    // Remembered because the later hooks can still run on a duplicate, which must neither
    // subscribe nor overwrite the saved entry.
    duplicate_ = !ClaimFirstInstance(Instance, this);
}

void PvpArenaOffer::OnEnable() {
    if (duplicate_) return;
    remoteSubscription_ = IRemoteConfig::RemoteConfigRecieved.Subscribe([this] { UpdatePvpArenaMode(); });
}

void PvpArenaOffer::Start() {
    if (duplicate_) return;
    Timer = TimersHandler::Instance ? &TimersHandler::Instance->PvPTimer : nullptr;
    if (!Timer) Debug::LogWarning("PvpArenaOffer: no timers handler; the timer mode opens no free entry");
    // Loaded before the mode is announced: a listener may call InitTimer, which must already see a
    // saved entry and not start a countdown.
    LoadPvpOfferData();
    UpdatePvpArenaMode();
}

void PvpArenaOffer::OnDisable() {
    if (duplicate_) return;
    // The end of the run: the free entry outlives it.
    if (Settings::Current()) SavePvpOfferData();
    remoteSubscription_.Reset();
}

void PvpArenaOffer::OnDestroy() {
    Instance.Release(this);
}

void PvpArenaOffer::UpdatePvpArenaMode() {
    Debug::Log("PvpArenaMode " + ToString(PvpArenaMode));
    PvpArenaMode = IRemoteConfig::Instance->PvpArenaMode;
    PvpOfferStateChanged.Raise();
}

void PvpArenaOffer::InitTimer() {
    // These tests make repeated calls harmless, and the view does call this on every state change
    // in the timer mode.
    if (GameData::ins->countCloseLevels < TimerFromLevel || !_startTimer || PvpModeAvailable) return;
    if (!TimersHandler::Instance) return;
    Debug::Log("InitTimer();");
    Ref<PvpArenaOffer> self(this);
    TimersHandler::Instance->InitNewPvpArenaTimer([self] {
        if (self) self->EnablePvpMode();
    });
    _startTimer = false;
}

void PvpArenaOffer::EnablePvpMode() {
    PvpModeAvailable = true;
    _startTimer = false;
    PvpOfferStateChanged.Raise();
    if (TimersHandler::Instance) TimersHandler::Instance->ClearPvpArenaTimerData();
}

void PvpArenaOffer::ResetTimer() {
    // Both flags are set before InitTimer, which would otherwise return at once.
    _startTimer = true;
    PvpModeAvailable = false;
    SavePvpOfferData();
    Debug::Log("ResetTimer 1");
    if (PvpArenaMode == PVPArenaMode::Timer) {
        InitTimer();
        Debug::Log("InitTimer 2");
    }
    PvpOfferStateChanged.Raise();
}

void PvpArenaOffer::LoadPVPArena() {
    GameData& gd = *GameData::ins;
    if (gd.countCloseLevels != 2 && !gd.IsOpenMonster()) gd.FindUnlockMonster();
    SceneManager::LoadScene(GameData::ArenaScene);
}

void PvpArenaOffer::LoadPvpOfferData() {
    PvpModeAvailable = PlayerPrefs::GetInt(AvailableKey, 0) == 1;
}

void PvpArenaOffer::SavePvpOfferData() {
    PlayerPrefs::SetInt(AvailableKey, PvpModeAvailable ? 1 : 0);
}
