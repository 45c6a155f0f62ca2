/*
 * Carries out the player's choices at the end of a level and from the in-level menu: paying the
 * win, claiming a multiplied reward, reviving, restarting or going to the lobby. Each way out
 * first passes Leave, a one-time latch, so competing buttons, callbacks and timers load just one
 * next scene. Claim and revive wait for a rewarded ad, and their second halves check the state
 * again because the player may have moved on meanwhile.
 */
#include "lobby/FinalGameUI.h"

#include "contracts/AmplitudeManager.h"
#include "contracts/Placements.h"
#include "core/GameData.h"
#include "level/Room.h"
#include "lobby/CoinsEffect.h"
#include "lobby/TextWinCoins.h"
#include "platform/ui/CanvasGroup.h"

namespace {

// Every coin the debrief pays goes through the level's room controller, which saves the
// balance at once.
void Pay(int32_t count) {
    // Without a room controller the coins go straight to the game data, so the reward still
    // counts.
    if (RoomControll* room = Room()) {
        room->AddCoin(count);
    } else {
        GameData::ins->AddCoins(count);
    }
}

int32_t BaseReward() {
    RoomControll* room = Room();
    return room ? room->CountCoinsWinGame() : 100;
}

}  // namespace

// Returns true to the first caller only; nothing here resets the latch.
bool FinalGameUI::Leave() {
    if (leaving_) return false;
    leaving_ = true;
    return true;
}

void FinalGameUI::LockWinPanel() {
    RoomControll* room = Room();
    if (!room || !room->WinLevel) return;
    // Blocks the whole win panel at once, so its buttons take no taps while the claim plays out.
    if (auto* group = room->WinLevel->GetComponent<CanvasGroup>()) group->interactable = false;
}

void FinalGameUI::Continue() {
    if (!Leave()) return;
    GameData::ins->NextLevel();
}

void FinalGameUI::ContinueWin() {
    // After a claim the multiplied sum is the level's whole reward.
    if (claimed_ || !Leave()) return;
    AmplitudeManager::Instance->OnLevelNextButton();
    Pay(BaseReward());
    GameData::ins->NextLevel();
}

void FinalGameUI::Claim() {
    // Claim does not take the latch, so the player can still leave until the ad reports back.
    if (claimed_ || leaving_) return;
    AmplitudeManager::Instance->OnLevelClaimXButton();
    // The callback may outlive this component; the Ref is tested before use.
    Ref<FinalGameUI> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->ClainTrue();
        },
        Placements::DebriefClaimReward);
}

void FinalGameUI::ClainTrue() {
    if (claimed_ || leaving_) return;
    // Set before anything is paid, so a repeated ad callback pays nothing and ContinueWin cannot
    // add the plain reward.
    claimed_ = true;
    LockWinPanel();
    AmplitudeManager::Instance->RV_Completed_ClaimX();
    RoomControll* room = Room();
    const int32_t times = room ? room->CounterCLAIM() : 1;
    // With a multiplier of 3 and the fallback reward of 100, the claim pays 300 in total, not 300
    // on top of 100.
    const int32_t sum = times * BaseReward();
    Pay(sum);
    Ref<FinalGameUI> self(this);
    // Two routes lead to Continue, the end of this count and the timer below; whichever comes
    // first takes the latch and the other does nothing.
    if (textCoins)
        textCoins->UpdateValue(sum, [self] {
            if (self) self->Continue();
        });
    if (coinsEffect) {
        coinsEffect->_coinsCollected = 0;
        coinsEffect->Play();
    }
    StartRoutine(TimerToMainMEnu());
}

Routine FinalGameUI::TimerToMainMEnu() {
    // Moves the player on even if textCoins is unset or its callback does not come.
    co_await WaitForSeconds(TimeToMainMenu);
    Continue();
}

void FinalGameUI::Restart() {
    if (!Leave()) return;
    AmplitudeManager::Instance->OnLevelRestarted();
    GameData::ins->ReloadLevel();
}

void FinalGameUI::FailRevive() {
    // A revive keeps the player in the level, so the latch is checked but not taken.
    if (leaving_) return;
    AmplitudeManager::Instance->OnLevelFailRevive();
    Ref<FinalGameUI> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->FailReviveTrue();
        },
        Placements::FailRevive);
}

void FinalGameUI::FailReviveTrue() {
    RoomControll* room = Room();
    // Only a lost level comes back; a video that ends after the player left pays nothing.
    if (leaving_ || !room || room->isWinOver || !room->isGameOver) return;
    AmplitudeManager::Instance->RV_Completed_Revive();
    room->Revive();
}

void FinalGameUI::FailExitLobby() {
    if (!Leave()) return;
    RoomControll* room = Room();
    // The interstitial depends on the room's flag and is asked for before the menu loads.
    if (room && room->isShowInterstitial) GameData::ins->OpenInterstitialAd(Placements::LevelFailedExitLobby);
    AmplitudeManager::Instance->OnLevelFailExitLobby();
    GameData::ins->ToMenu();
}

void FinalGameUI::GUIExitLobby() {
    if (!Leave()) return;
    AmplitudeManager::Instance->OnLevelGUIExitLobby();
    GameData::ins->ToMenu();
}

void FinalGameUI::GUIRestart() {
    if (!Leave()) return;
    GameData::ins->OpenInterstitialAd(Placements::GUIRestart);
    AmplitudeManager::Instance->OnLevelGUIRestart();
    GameData::ins->ReloadLevel();
}
