// The PvP arena's end screens: the three best fighters of the fight with their flags and
// kills (the player as "YOU", always on the list), a button back to the lobby that fades in
// after a moment, and another fight for a rewarded video. The win screen pays 500 coins on
// the way to the lobby; the defeat screen pays nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/Placements.h"
#include "platform/core/Core.h"

class CanvasGroup;
class FlagNamePlayer;
class Image;
class RoomControll;
class Text;

// One row of the list.
struct PVPCompetitorInfoDisplay {
    int32_t Place = 0;
    Ref<Image> Flag;
    Ref<Text> Name;
    Ref<Text> Kills;
    // Enabled only on the player's row.
    Ref<Image> OutlinePanel;
};

class PvpFinishScreen : public Component {
public:
    static constexpr float LobbyButtonDelay = 3.f;
    static constexpr float LobbyButtonFade = 0.2f;
    // How the list names the player.
    static constexpr const char* YouName = "YOU";

    // Scene data.
    Ref<GameObject> _finishScreen;
    Ref<CanvasGroup> _lobbyButton;
    Ref<RoomControll> _roomControll;
    Ref<FlagNamePlayer> _flagNamePlayer;
    std::vector<PVPCompetitorInfoDisplay> _competitorsInfoDisplay;

    // Shows or hides the screen; a shown screen fills its list again.
    void Switch(bool value);

    // Wired to the buttons.
    virtual void BackToLobby() = 0;
    virtual void RequestPvpModeRV() = 0;
    // The reward of the video: another fight.
    virtual void EnterPVPBattleFromRV() = 0;

    void OnEnable() override;

protected:
    // The names the screen reports its buttons under, and its video placement.
    virtual const char* ScreenName() const = 0;
    virtual const char* Placement() const = 0;
    void AskForAnotherFight();
    void EnterAnotherFight();
    // The player's free entry is used up on the way back to the lobby.
    void ConsumeFreeEntry();

    // A way out has been taken; the screen ignores further taps until the scene changes.
    bool leaving_ = false;

private:
    void Present();
    void FadeInLobbyButton();
    void FillList();
};

class PvpWinScreen : public PvpFinishScreen {
public:
    static constexpr int32_t Reward = 500;
    static constexpr const char* RewardPlacement = Placements::PVPBattleWinScreen;

    void BackToLobby() override;
    void RequestPvpModeRV() override;
    void EnterPVPBattleFromRV() override;

protected:
    const char* ScreenName() const override { return "PVPWinScreen"; }
    const char* Placement() const override { return RewardPlacement; }
};

class PvpDefeatScreen : public PvpFinishScreen {
public:
    static constexpr const char* RewardPlacement = Placements::PVPBattleDefeatScreen;

    void BackToLobby() override;
    void RequestPvpModeRV() override;
    void EnterPVPBattleFromRV() override;

protected:
    const char* ScreenName() const override { return "PVPDefeatScreen"; }
    const char* Placement() const override { return RewardPlacement; }
};
