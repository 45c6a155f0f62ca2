// The lobby's face of the PvP arena offer: the arena button with its countdown, the offer
// panel (a monster picture that changes with every opening, the countdown or the word that
// the arena is open, the enter-at-once and enter-for-a-video buttons, a close button that
// comes after a moment), the arena mark on the level progress bar, and the panel opening by
// itself at a few milestones of the player's progress.
#pragma once

#include <cstdint>
#include <vector>

#include "contracts/Placements.h"
#include "platform/core/Core.h"

class RectTransform;
class Text;

class PvpArenaOfferView : public Component {
public:
    static constexpr const char* RewardPlacement = Placements::PVPBattleLobby;
    // The close button shows this long after each opening, growing in over the second figure.
    static constexpr float CloseDelay = 3.f;
    static constexpr float CloseGrow = 0.12f;
    // The arena mark shows on the progress bar below this many completed levels.
    static constexpr int32_t ProgressMarkBelow = 5;
    // The completed-level counts at which the panel opens by itself, once each.
    static constexpr int32_t AutoPopupLevels[] = {6, 11, 16, 21, 26};

    // Scene data.
    Ref<GameObject> _offerButton;
    Ref<GameObject> _timerOfferButton;
    Ref<Text> _timeOfferButton;
    Ref<GameObject> _offerPanel;
    Ref<GameObject> _timerOfferPanel;
    Ref<Text> _timeOfferPanel;
    Ref<GameObject> _rvOfferButton;
    Ref<GameObject> _playPVPButton;
    Ref<GameObject> _timeHasComeText;
    Ref<RectTransform> _exitButton;
    std::vector<Ref<GameObject>> _monsterIcons;
    Ref<GameObject> _pvpIconProgressbar;
    bool _panelOpened = false;

    // Wired to the buttons.
    void OfferLobbyButtonClick();
    void RequestPvpModeRV();
    void EnterPVPBattleAvailable();
    // The reward of the panel's video.
    void EnterPVPBattleFromRV();

    void SwitchOfferPan(bool value);
    void SwitchOfferButton(bool value);
    void UpdateOfferView();
    void UpdateOfferLobbyButtonView();
    void CheckProgressBarIcon();
    void CheckOfferButton();
    void UpdateProgressBarView(bool enable);
    void AutoPopupOffer();
    void ShowCloseButtonWithDelay(float delay);
    // The completed-level count at which the panel last opened by itself (0: never).
    int32_t LastPopupOnLevel() const;
    void SaveAutoPopupData(int32_t level);
    void OnOfferStateChanged();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // In the timer mode, with the countdown still running.
    bool CountingDown() const;
    bool FreeEntryReady() const;
    // Once the arena is asked for, further taps wait for the scene to change.
    bool entering_ = false;
    Subscription stateSubscription_;
};
