// The game's event catalogue as the rest of the game calls it: one operation per event,
// called on the main thread when the described action happens. The catalogue that sends
// the events to the analytics services derives from this and registers as Instance;
// until one exists, a quiet stand-in takes the reports and sends nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/Ability.h"
#include "platform/core/Core.h"

class AmplitudeManager : public Component {
public:
    static inline ServiceRef<AmplitudeManager> Instance;

    // Whole days since the first start on this device, rounded down.
    virtual int32_t DaysSinceInstall() = 0;

    // Lobby, level flow, debrief, settings, upgrades, skin shop, ability draw, offers.
    virtual void Lobby_Loaded() = 0;
    virtual void OnLevelStartedPlayButton() = 0;
    virtual void OnLevelStarted() = 0;
    virtual void OnLevelFinished() = 0;
    virtual void Inter_Completed() = 0;
    virtual void OnLevelComplete() = 0;
    virtual void OnLevelFailed(const std::string& problemName) = 0;
    virtual void OnLevelClaimXButton() = 0;
    virtual void RV_Completed_ClaimX() = 0;
    virtual void OnLevelNextButton() = 0;
    virtual void OnLevelGUIRestart() = 0;
    virtual void OnLevelRestarted() = 0;
    virtual void OnLevelFailExitLobby() = 0;
    virtual void OnLevelFailRevive() = 0;
    virtual void RV_Completed_Revive() = 0;
    virtual void OnLevelGUIExitLobby() = 0;
    virtual void OnLevelSoundButton(bool value) = 0;
    virtual void OnLevelVibroButton(bool value) = 0;
    virtual void Button_DamageUpgrade(bool isCoin) = 0;
    virtual void Button_HealthUpgrade(bool isCoin) = 0;
    virtual void Button_SpeedUpgrade(bool isCoin) = 0;
    virtual void RV_Completed_DamageUpgrade() = 0;
    virtual void RV_Completed_HealthUpgrade() = 0;
    virtual void RV_Completed_SpeedUpgrade() = 0;
    virtual void Button_Next_Monster() = 0;
    virtual void Button_Previous_Monster() = 0;
    virtual void Button_Try_Monster() = 0;
    virtual void RV_Completed_Try_Monster() = 0;
    virtual void Button_Unlock_Monster() = 0;
    virtual void Button_Skin_Shop() = 0;
    virtual void Skin_Shop_Opened() = 0;
    virtual void Button_Unlock_Random_Skin() = 0;
    virtual void RV_Completed_Unlock_Random_Skin(const std::string& nameSkin) = 0;
    virtual void Button_Unlock_Exact_Skin(const std::string& nameSkin, bool isCoin) = 0;
    virtual void RV_Completed_Exact_Skin(const std::string& nameSkin) = 0;
    virtual void Skin_Unlocked(const std::string& nameSkin, bool isCoin) = 0;
    virtual void Skin_Choosed(const std::string& nameSkin) = 0;
    virtual void ButtonBuyAbility(Ability::Special special, Helper::AbilityPrice abilityPrice) = 0;
    virtual void RVCompletedAbility(Ability::Special special) = 0;
    virtual void ButtonContinueAbility() = 0;
    virtual void ButtonCoinOfferAbility() = 0;
    virtual void RVCompletedCoinOfferAbility() = 0;
    virtual void ButtonAbilityUse(Ability::Special special) = 0;
    virtual void CoinOfferLobbyRVRequest() = 0;
    virtual void CoinOfferLobbyRVComplete() = 0;
    virtual void PvpLobbyRVRequest() = 0;
    virtual void PvpLobbyRVComplete() = 0;
    virtual void PvpLobbyButtonTimer() = 0;
    virtual void PvpSendEvent(const std::string& eventName) = 0;
};

template <>
struct NullService<AmplitudeManager> {
    static std::unique_ptr<AmplitudeManager> Make();
};
