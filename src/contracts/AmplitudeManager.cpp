/*
 * Supplies an event catalogue that accepts each report and drops it, so callers can report events
 * without first checking that analytics exists. The class has to override each pure virtual
 * operation of the interface: an event added there needs an empty override here as well, or Make
 * no longer compiles.
 */
#include "contracts/AmplitudeManager.h"

namespace {
// Takes every report and sends nothing: a run without analytics.
class NoEventCatalogue final : public AmplitudeManager {
public:
    // The one operation with an answer: 0 is the value of the install day, so a caller that
    // compares days sees a player who has just started.
    int32_t DaysSinceInstall() override { return 0; }
    void Lobby_Loaded() override {}
    void OnLevelStartedPlayButton() override {}
    void OnLevelStarted() override {}
    void OnLevelFinished() override {}
    void Inter_Completed() override {}
    void OnLevelComplete() override {}
    // Parameters stay unnamed where an event carries data, since nothing reads them and a name
    // would raise unused-parameter warnings.
    void OnLevelFailed(const std::string&) override {}
    void OnLevelClaimXButton() override {}
    void RV_Completed_ClaimX() override {}
    void OnLevelNextButton() override {}
    void OnLevelGUIRestart() override {}
    void OnLevelRestarted() override {}
    void OnLevelFailExitLobby() override {}
    void OnLevelFailRevive() override {}
    void RV_Completed_Revive() override {}
    void OnLevelGUIExitLobby() override {}
    void OnLevelSoundButton(bool) override {}
    void OnLevelVibroButton(bool) override {}
    void Button_DamageUpgrade(bool) override {}
    void Button_HealthUpgrade(bool) override {}
    void Button_SpeedUpgrade(bool) override {}
    void RV_Completed_DamageUpgrade() override {}
    void RV_Completed_HealthUpgrade() override {}
    void RV_Completed_SpeedUpgrade() override {}
    void Button_Next_Monster() override {}
    void Button_Previous_Monster() override {}
    void Button_Try_Monster() override {}
    void RV_Completed_Try_Monster() override {}
    void Button_Unlock_Monster() override {}
    void Button_Skin_Shop() override {}
    void Skin_Shop_Opened() override {}
    void Button_Unlock_Random_Skin() override {}
    void RV_Completed_Unlock_Random_Skin(const std::string&) override {}
    void Button_Unlock_Exact_Skin(const std::string&, bool) override {}
    void RV_Completed_Exact_Skin(const std::string&) override {}
    void Skin_Unlocked(const std::string&, bool) override {}
    void Skin_Choosed(const std::string&) override {}
    void ButtonBuyAbility(Ability::Special, Helper::AbilityPrice) override {}
    void RVCompletedAbility(Ability::Special) override {}
    void ButtonContinueAbility() override {}
    void ButtonCoinOfferAbility() override {}
    void RVCompletedCoinOfferAbility() override {}
    void ButtonAbilityUse(Ability::Special) override {}
    void CoinOfferLobbyRVRequest() override {}
    void CoinOfferLobbyRVComplete() override {}
    void PvpLobbyRVRequest() override {}
    void PvpLobbyRVComplete() override {}
    void PvpLobbyButtonTimer() override {}
    void PvpSendEvent(const std::string&) override {}
};
}  // namespace

// The class sits in an unnamed namespace, so other files can get one only through this factory;
// each call makes a new object that the caller owns.
std::unique_ptr<AmplitudeManager> NullService<AmplitudeManager>::Make() {
    return std::make_unique<NoEventCatalogue>();
}
