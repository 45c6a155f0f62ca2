// The game's event catalogue: the one place the game's analytics events are named. Each
// event method builds its parameters from the level counter, the selected monster and the
// days since install, sends the event as a design event through the hub to every source,
// and a progression event of its own straight to GameAnalytics. It keeps the moment of the
// first start on the device ("DataFirstStartGame") and reports each run's start one frame
// after its own.
//
// Registered as AmplitudeManager::Instance: the first catalogue keeps the run, later ones
// destroy their objects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "contracts/AmplitudeManager.h"
#include "platform/sdk/AnalyticsRecord.h"
#include "platform/sdk/GameAnalyticsClient.h"

class AmplitudeCatalogue : public AmplitudeManager {
public:
    static constexpr const char* FirstStartKey = "DataFirstStartGame";
    // Tick counts: 100-nanosecond units since the start of year 1.
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;

    // The local date and time now as a tick count.
    static std::int64_t LocalTicksNow();
    // "Button Buy Ability " + this; "NoN" for a kind outside GoldBox to Speed.
    static std::string AbilityName(Ability::Special special);
    // "coins", "no_coins", "free", "RV"; "NoN" for any other.
    static std::string AbilityPriceName(Helper::AbilityPrice price);

    // The clock the days since install are counted on; tests set their own.
    std::function<std::int64_t()> localNow = LocalTicksNow;
    // The first start on this device, as a tick count of local time.
    std::int64_t startTime = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    int32_t DaysSinceInstall() override;

    void Lobby_Loaded() override;
    void OnLevelStartedPlayButton() override;
    void OnLevelStarted() override;
    void OnLevelFinished() override;
    void Inter_Completed() override;
    void OnLevelComplete() override;
    void OnLevelFailed(const std::string& problemName) override;
    void OnLevelClaimXButton() override;
    void RV_Completed_ClaimX() override;
    void OnLevelNextButton() override;
    void OnLevelGUIRestart() override;
    void OnLevelRestarted() override;
    void OnLevelFailExitLobby() override;
    void OnLevelFailRevive() override;
    void RV_Completed_Revive() override;
    void OnLevelGUIExitLobby() override;
    void OnLevelSoundButton(bool value) override;
    void OnLevelVibroButton(bool value) override;
    void Button_DamageUpgrade(bool isCoin) override;
    void Button_HealthUpgrade(bool isCoin) override;
    void Button_SpeedUpgrade(bool isCoin) override;
    void RV_Completed_DamageUpgrade() override;
    void RV_Completed_HealthUpgrade() override;
    void RV_Completed_SpeedUpgrade() override;
    void Button_Next_Monster() override;
    void Button_Previous_Monster() override;
    void Button_Try_Monster() override;
    void RV_Completed_Try_Monster() override;
    void Button_Unlock_Monster() override;
    void Button_Skin_Shop() override;
    void Skin_Shop_Opened() override;
    void Button_Unlock_Random_Skin() override;
    void RV_Completed_Unlock_Random_Skin(const std::string& nameSkin) override;
    void Button_Unlock_Exact_Skin(const std::string& nameSkin, bool isCoin) override;
    void RV_Completed_Exact_Skin(const std::string& nameSkin) override;
    void Skin_Unlocked(const std::string& nameSkin, bool isCoin) override;
    void Skin_Choosed(const std::string& nameSkin) override;
    void ButtonBuyAbility(Ability::Special special, Helper::AbilityPrice abilityPrice) override;
    void RVCompletedAbility(Ability::Special special) override;
    void ButtonContinueAbility() override;
    void ButtonCoinOfferAbility() override;
    void RVCompletedCoinOfferAbility() override;
    void ButtonAbilityUse(Ability::Special special) override;
    void CoinOfferLobbyRVRequest() override;
    void CoinOfferLobbyRVComplete() override;
    void PvpLobbyRVRequest() override;
    void PvpLobbyRVComplete() override;
    void PvpLobbyButtonTimer() override;
    void PvpSendEvent(const std::string& eventName) override;

private:
    // The common values, read when an event is sent.
    static std::string Level(int add = 0);
    static std::string Monster();
    std::string Days();
    static const char* PaidWith(bool isCoin) { return isCoin ? "Coins" : "RV "; }

    // The design event to every source, then the progression event to GameAnalytics.
    void Send(const std::string& name, const EventParams& params, GAProgressionStatus status,
              const std::vector<std::string>& parts);
    // The shapes of the catalogue's events, by the letters their table gives them.
    void ShapeA(const std::string& name);
    void ShapeB(const std::string& name, const std::string& reason);
    void ShapeC(const std::string& name, bool isCoin);
    void ShapeD(const std::string& name, const std::string& skin, bool isCoin);
    void ShapeE(const std::string& name, const std::string& price);
    void ShapeF(const std::string& name, const std::string& ability);
    void ShapeG(const std::string& name);
    void ShapeH(const std::string& name, const std::string& skin);
    void ShapeI(const std::string& name, const std::string& skin, bool isCoin);
    void ShapeJ(const std::string& name);
    void ShapeK(const std::string& name, bool on);
    void ShapeL(const std::string& name);

    Routine SendGameStarted();
    void ReadFirstStart();

    bool duplicate_ = false;
};
