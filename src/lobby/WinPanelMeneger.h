// What the win panel offers, decided once when it first shows: after a boss level one
// monster of the boss line-up with one of its skins, after an ordinary level one closed
// skin (of the selected monster in its offer order, else of the last boss's monster, else
// of any monster), or the plain win when nothing is left to offer. The offer is taken for
// a rewarded video and then finishes the win as the plain way does.
#pragma once

#include <cstdint>
#include <vector>

#include "core/GameRecords.h"
#include "platform/core/Core.h"

class FinalGameUI;

class WinPanelMeneger : public Component {
public:
    // The monster numbers a boss level offers, one for each five levels, in turn.
    static constexpr int32_t BossMonsters[5] = {0, 2, 4, 5, 6};

    enum class Offer { None, Skin, Monster };

    // Scene data.
    Ref<GameObject> standartWin;
    Ref<GameObject> skinWin;
    Ref<GameObject> buttonSkin;
    Ref<GameObject> buttonMonster;
    // Per monster number, one preview object per skin index.
    std::vector<IcoSkinsMonster> skinIco;
    Ref<FinalGameUI> finalGameUI;

    // The offer after an ordinary level, and after a boss level.
    int32_t numMonster_Skin = 0;
    int32_t numRndSkin = 0;
    int32_t numMonster_Open = -1;
    int32_t numSkin_Open = 0;

    // Wired to buttonSkin and buttonMonster: asks for the video that opens the offer.
    void OpenSkin();

    // What was decided, for the panel's captions.
    Offer offer() const { return offer_; }
    bool afterBoss() const { return afterBoss_; }
    int32_t offeredMonster() const { return afterBoss_ ? numMonster_Open : numMonster_Skin; }
    int32_t offeredSkin() const { return afterBoss_ ? numSkin_Open : numRndSkin; }

    void OnEnable() override;

private:
    void SetUpOffer();
    void SetUpBossOffer(int32_t completedLevels);
    void SetUpLevelOffer();
    // The next closed skin of monster s in its offer order, remembered across wins.
    int32_t WalkOfferOrder(int32_t s);
    int32_t IconCount(int32_t monster) const;
    void HideAllIcons();
    void ShowIcon(int32_t monster, int32_t skin);
    void ShowPlainWin();
    void OpenSkinWin();

    bool decided_ = false;
    bool afterBoss_ = false;
    Offer offer_ = Offer::None;
};
