/*
 * Runs the end screen of a PvP fight: it fills the list of fighters, lets the lobby button in late
 * and carries out the two ways out. Present does the showing, reached from OnEnable and again from
 * Switch. The win and defeat screens supply their names and placement and do their own
 * BackToLobby, while both send the video button through AskForAnotherFight and, once the ad pays
 * out, EnterAnotherFight. The shared leaving_ flag is set by the first way out taken and makes
 * later ones return at once.
 */
#include "offers/PvpFinishScreen.h"

#include <algorithm>
#include <cmath>

#include "contracts/AmplitudeManager.h"
#include "contracts/PvpArena.h"
#include "core/GameData.h"
#include "enemies/FlagNamePlayer.h"
#include "level/RoomControll.h"
#include "platform/anim/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

std::string KillFigure(float kills) {
    // The player's kills weigh a hair over one each; the figure is the whole kills.
    const float whole = std::floor(std::max(kills, 0.f));
    // Printed as a whole number so that no decimals appear: 3.02 gives "x3", and a negative count
    // gives "x0".
    return "x" + std::to_string(static_cast<long long>(whole));
}

}  // namespace

void PvpFinishScreen::OnEnable() {
    Present();
}

void PvpFinishScreen::Switch(bool value) {
    if (_finishScreen) _finishScreen->SetActive(value);
    // Showing it again presents it afresh (showing it the first time did so already: the
    // same fade and list once more).
    if (value && isActiveAndEnabled()) Present();
}

void PvpFinishScreen::Present() {
    FadeInLobbyButton();
    FillList();
}

void PvpFinishScreen::FadeInLobbyButton() {
    if (!_lobbyButton) return;
    CanvasGroup* group = _lobbyButton.get();
    // Present can run twice for one showing, so an earlier fade is stopped first; left running,
    // its completion could make the button tappable before the new delay is over.
    Tween::Kill(group);
    // Not to be tapped before it shows: the video button has the screen to itself a moment.
    group->SetAlpha(0.f);
    group->interactable = false;
    // The completion runs about 3.2 seconds later (3 of delay, 0.2 of fade), when the group may be
    // gone, so it holds a Ref and checks it.
    Ref<CanvasGroup> ref(group);
    Tween::Fade(*group, 1.f, LobbyButtonFade).SetDelay(LobbyButtonDelay).OnComplete([ref] {
        if (ref) ref->interactable = true;
    });
}

void PvpFinishScreen::FillList() {
    if (!_roomControll) {
        Debug::LogWarning("PvpFinishScreen \"" + name() + "\": no room controller; the list stays empty");
        return;
    }
    const std::vector<RoomControll::InfoKiller> leaders = _roomControll->LeadersPVP();
    const SpriteRef playerFlag = _flagNamePlayer ? _flagNamePlayer->PlayerFlag() : nullptr;
    PVPCompetitorInfoDisplay* lastFilled = nullptr;
    bool playerListed = false;
    for (size_t i = 0; i < _competitorsInfoDisplay.size(); ++i) {
        PVPCompetitorInfoDisplay& row = _competitorsInfoDisplay[i];
        // Cleared on each row first, since the row the player held last time may now show another
        // fighter.
        if (row.OutlinePanel) row.OutlinePanel->SetEnabled(false);
        if (i >= leaders.size()) continue;
        const RoomControll::InfoKiller& fighter = leaders[i];
        const bool isPlayer = fighter.name == RoomControll::PlayerName;
        if (row.Name) row.Name->text = isPlayer ? YouName : fighter.name;
        if (row.Kills) row.Kills->text = KillFigure(fighter.countKills);
        if (row.Flag) row.Flag->sprite = isPlayer ? playerFlag : fighter.flag;
        if (row.OutlinePanel) row.OutlinePanel->SetEnabled(isPlayer);
        playerListed = playerListed || isPlayer;
        lastFilled = &row;
    }
    if (playerListed) return;
    // Outside the top three the player still sees itself: in the last place shown.
    if (!lastFilled && !_competitorsInfoDisplay.empty()) {
        // No leaders at all: the player takes the first row, with "x0" for kills.
        lastFilled = &_competitorsInfoDisplay.front();
        if (lastFilled->Kills) lastFilled->Kills->text = KillFigure(0.f);
    }
    if (!lastFilled) return;
    if (lastFilled->Name) lastFilled->Name->text = YouName;
    if (lastFilled->Flag) lastFilled->Flag->sprite = playerFlag;
    if (lastFilled->OutlinePanel) lastFilled->OutlinePanel->SetEnabled(true);
}

void PvpFinishScreen::AskForAnotherFight() {
    if (leaving_) return;
    AmplitudeManager::Instance->PvpSendEvent(std::string("Button RV ") + ScreenName());
    // leaving_ is not set yet: a video that ends without its reward must leave the lobby button
    // working.
    Ref<PvpFinishScreen> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->EnterPVPBattleFromRV();
        },
        Placement());
}

void PvpFinishScreen::EnterAnotherFight() {
    // Checked again because the reward arrives later than the tap, and the player may have left
    // for the lobby in between.
    if (leaving_) return;
    leaving_ = true;
    AmplitudeManager::Instance->PvpSendEvent(std::string("RV Completed ") + ScreenName());
    IPvpArenaOffer::Instance->LoadPVPArena();
}

void PvpFinishScreen::ConsumeFreeEntry() {
    IPvpArenaOffer& offer = *IPvpArenaOffer::Instance;
    if (offer.PvpModeEnteredWithTimer) offer.ResetTimer();
}

// ---------------------------------------------------------------- win

void PvpWinScreen::BackToLobby() {
    // One payment: a second tap before the lobby has loaded finds the screen still there.
    if (leaving_) return;
    leaving_ = true;
    ConsumeFreeEntry();
    // The room, when there is one, takes the coins in place of GameData; either way they are added
    // before NextLevel.
    if (_roomControll) {
        _roomControll->AddCoin(Reward);
    } else {
        GameData::ins->AddCoins(Reward);
    }
    GameData::ins->NextLevel();
    AmplitudeManager::Instance->PvpSendEvent("Button Lobby PVPWinScreen");
}

void PvpWinScreen::RequestPvpModeRV() {
    AskForAnotherFight();
}

void PvpWinScreen::EnterPVPBattleFromRV() {
    EnterAnotherFight();
}

// ---------------------------------------------------------------- defeat

void PvpDefeatScreen::BackToLobby() {
    if (leaving_) return;
    leaving_ = true;
    ConsumeFreeEntry();
    GameData::ins->ToMenu();
    AmplitudeManager::Instance->PvpSendEvent("Button Lobby PVPDefeatScreen");
}

void PvpDefeatScreen::RequestPvpModeRV() {
    AskForAnotherFight();
}

void PvpDefeatScreen::EnterPVPBattleFromRV() {
    EnterAnotherFight();
}
