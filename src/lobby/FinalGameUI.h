// The actions the debrief panels' buttons call: the plain win and the multiplied claim on
// the win panel, the revive, restart and way out on the fail panel, and restart and exit
// from the in-level menu. Every leaving action runs at most once per scene, and a claimed
// win takes no other payout: it ends by its own timer.
#pragma once

#include <cstdint>

#include "platform/core/Core.h"

class TextWinCoins;
class CoinsEffect;

class FinalGameUI : public Component {
public:
    // A claimed win moves on by itself this long after the reward.
    static constexpr float TimeToMainMenu = 3.4f;

    // Scene data.
    Ref<TextWinCoins> textCoins;
    Ref<CoinsEffect> coinsEffect;

    // Win panel.
    void Continue();
    void ContinueWin();
    void Claim();
    // Fail panel.
    void Restart();
    void FailRevive();
    void FailExitLobby();
    // In-level menu.
    void GUIExitLobby();
    void GUIRestart();

    // The multiplied claim was paid; the win now waits only for its timer.
    bool isClaimed() const { return claimed_; }
    // An action that leaves the scene has run; the others are ignored from then on.
    bool isLeaving() const { return leaving_; }

private:
    void ClainTrue();
    void FailReviveTrue();
    Routine TimerToMainMEnu();
    // True the first time only: the scene is left once, whichever button asks first.
    bool Leave();
    // The win panel's buttons stop taking taps once its reward is settled.
    void LockWinPanel();

    bool claimed_ = false;
    bool leaving_ = false;
};
