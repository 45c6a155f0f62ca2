/*
 * Picks the one reward a won level advertises, shows its preview and button, and grants it after a
 * rewarded video. The first OnEnable runs SetUpOffer, which branches on the room's boss flag and
 * leaves the choice in one of two pairs of monster and skin fields. The flag afterBoss_ tells
 * offeredMonster, offeredSkin and OpenSkinWin which pair counts. OpenSkin asks for the video, and
 * its callback OpenSkinWin saves the pair as opened and then lets finalGameUI continue the win.
 * GameData::ins must exist before the panel is enabled.
 */
#include "lobby/WinPanelMeneger.h"

#include <algorithm>
#include <string>

#include "contracts/Placements.h"
#include "core/GameData.h"
#include "level/Room.h"
#include "lobby/FinalGameUI.h"

namespace {

void Show(const Ref<GameObject>& obj, bool value) {
    if (obj) obj->SetActive(value);
}

// The static empty vector gives an unknown monster number a valid reference to return, so callers
// can loop over the result without checking.
const std::vector<int32_t>& OfferOrder(int32_t monster) {
    static const std::vector<int32_t> none;
    const auto& kits = GameData::ins->kitSkinsMonsters;
    return monster >= 0 && monster < static_cast<int32_t>(kits.size()) ? kits[monster].skins : none;
}

bool IsSkinOf(int32_t monster, int32_t skin) {
    const auto& units = GameData::ins->playerUnits;
    return monster >= 0 && monster < static_cast<int32_t>(units.size()) && skin >= 0 &&
           skin < static_cast<int32_t>(units[monster].skins.size());
}

// The range test comes first, so IsOpenSkin is asked only about skins that exist; a skin that does
// not exist counts as not closed.
bool IsClosedSkin(int32_t monster, int32_t skin) {
    return IsSkinOf(monster, skin) && !GameData::ins->IsOpenSkin(monster, skin);
}

}  // namespace

void WinPanelMeneger::OnEnable() {
    // Enabling the panel again keeps the first choice. Deciding twice would move WalkOfferOrder on
    // and pass over an offer.
    if (decided_) return;
    decided_ = true;
    SetUpOffer();
}

// An unknown monster number, -1 included, has 0 icons, which also makes ShowIcon's range test
// reject it.
int32_t WinPanelMeneger::IconCount(int32_t monster) const {
    return monster >= 0 && monster < static_cast<int32_t>(skinIco.size())
               ? static_cast<int32_t>(skinIco[monster].skins.size())
               : 0;
}

void WinPanelMeneger::HideAllIcons() {
    for (IcoSkinsMonster& icons : skinIco)
        for (Ref<GameObject>& icon : icons.skins) Show(icon, false);
}

void WinPanelMeneger::ShowIcon(int32_t monster, int32_t skin) {
    if (skin < 0 || skin >= IconCount(monster)) {
        Debug::LogWarning("WinPanelMeneger: no preview of skin " + std::to_string(skin) + " of monster " +
                          std::to_string(monster));
        return;
    }
    Show(skinIco[monster].skins[skin], true);
}

void WinPanelMeneger::ShowPlainWin() {
    offer_ = Offer::None;
    Show(standartWin, true);
}

void WinPanelMeneger::SetUpOffer() {
    // All four objects start hidden because the branches below only switch on what they need.
    Show(skinWin, false);
    Show(standartWin, false);
    Show(buttonMonster, false);
    Show(buttonSkin, false);
    RoomControll* room = Room();
    // Without a room the level counts as an ordinary one.
    afterBoss_ = room && room->isBossLevel;
    const int32_t completed = GameData::ins->countCloseLevels;
    if (afterBoss_) {
        SetUpBossOffer(completed);
    } else {
        SetUpLevelOffer();
    }
}

void WinPanelMeneger::SetUpBossOffer(int32_t completed) {
    GameData& gd = *GameData::ins;
    // Five consecutive counts share one monster, and the line-up repeats after 25. A count of 4
    // gives 5 / 5 = 1 and monster 2; a count of 24 gives 25 / 5 = 5, which wraps to 0 and monster
    // 0.
    const int32_t m = BossMonsters[((completed + 1) / 5) % 5];
    numMonster_Open = m;
    const int32_t closedSkins = gd.CountClosesSkins(m);
    const int32_t icons = IconCount(m);
    const bool monsterExists = m < static_cast<int32_t>(gd.playerUnits.size());
    // Two cases earn an offer: the monster has a closed skin and at least one preview, or it is
    // still locked and has exactly one preview. The size test goes first, so IsOpenMonster is not
    // asked about a monster that does not exist.
    if (!monsterExists || !((closedSkins >= 1 && icons > 0) || (icons == 1 && !gd.IsOpenMonster(m)))) {
        ShowPlainWin();
        return;
    }
    Show(skinWin, true);
    const std::vector<int32_t>& order = OfferOrder(m);
    const int32_t k = static_cast<int32_t>(order.size());
    if (completed > 20 && k > 0) {
        // The start moves one position for every 20 levels. With 65 completed it is 65 / 20 - 1 =
        // 2; with 140 it is 6, which an order of five skins wraps to 1.
        int32_t q = std::max(completed / 20 - 1, 0);
        Debug::Log("Numskin " + std::to_string(q));
        // Far into the game the start lies past the end of the order: it wraps round, so the
        // offers keep going through the order instead of stopping at its end.
        q %= k;
        // At most k tries, so the loop ends even when no skin in the order is closed; numSkin_Open
        // then keeps the value it had.
        for (int32_t tried = 0; tried < k; ++tried) {
            const int32_t skin = order[q];
            if (IsClosedSkin(m, skin)) {
                numSkin_Open = skin;
                break;
            }
            // After the start the last position is never looked at again (modulus k - 1).
            if (k > 1) q = (q + 1) % (k - 1);
        }
    }
    // An open monster is offered for its skin alone, so that skin must be one the player
    // lacks: when the order gave none, the first closed skin in the order (or by index).
    if (gd.IsOpenMonster(m) && !IsClosedSkin(m, numSkin_Open)) {
        int32_t closed = -1;
        for (int32_t skin : order)
            if (IsClosedSkin(m, skin)) {
                closed = skin;
                break;
            }
        // Runs only if the order held no closed skin. IsSkinOf doubles as the upper bound, and the
        // loop stops at the first hit because closed is then no longer negative.
        for (int32_t skin = 0; closed < 0 && IsSkinOf(m, skin); ++skin)
            if (IsClosedSkin(m, skin)) closed = skin;
        if (closed >= 0) numSkin_Open = closed;
    }
    HideAllIcons();
    ShowIcon(m, numSkin_Open);
    const bool open = gd.IsOpenMonster(m);
    offer_ = open ? Offer::Skin : Offer::Monster;
    Show(open ? buttonSkin : buttonMonster, true);
}

// The length of saveNumSkins is the cursor: with the order {3, 1, 4} and {3} saved, the next
// candidate is order[1], skin 1. Open skins are recorded as well, so the cursor moves past them.
// The number s must be a valid index into playerUnits; an empty order goes straight to the random
// draw.
int32_t WinPanelMeneger::WalkOfferOrder(int32_t s) {
    GameData& gd = *GameData::ins;
    std::vector<int32_t>& offered = gd.playerUnits[s].saveNumSkins;
    const std::vector<int32_t>& order = OfferOrder(s);
    const size_t k = order.size();
    // Each step takes the next position of the order, so k steps see every position once.
    // A monster whose closed skins are not in its order stops there and gets one of them
    // drawn at random instead of walking for ever.
    for (size_t step = 0; step < k; ++step) {
        // A saved list can be as long as the order or longer, and indexing with its size would
        // then run past the end.
        if (offered.size() >= k) offered.clear();
        const int32_t skin = order[offered.size()];
        offered.push_back(skin);
        // Emptied as soon as a lap is complete, so the next walk starts again at position 0.
        if (offered.size() >= k) offered.clear();
        if (IsClosedSkin(s, skin)) return gd.GetNumSkin(s, skin);
    }
    Debug::LogWarning("WinPanelMeneger: no closed skin of " + gd.playerUnits[s].nameMonster +
                      " is in its offer order; one is drawn at random");
    return gd.GetNumRundomSkin(s);
}

void WinPanelMeneger::SetUpLevelOffer() {
    GameData& gd = *GameData::ins;
    const int32_t s = gd.selectUnit;
    const int32_t boss = gd.numBoss;
    // Only this first choice demands a preview icon; the two fallbacks below look at closed skins
    // alone.
    if (gd.CountClosesSkins(s) >= 1 && IconCount(s) > 0) {
        Show(skinWin, true);
        Show(buttonSkin, true);
        numMonster_Skin = s;
        numRndSkin = WalkOfferOrder(s);
        Debug::Log("numRndSkin " + std::to_string(numRndSkin));
        offer_ = Offer::Skin;
    } else if (gd.CountClosesSkins(boss) >= 1) {
        Show(skinWin, true);
        Show(buttonSkin, true);
        numMonster_Skin = boss;
        numRndSkin = gd.GetNumRundomSkin(boss);
        offer_ = Offer::Skin;
    } else if (gd.CountClosesAllSkins() >= 1) {
        Show(skinWin, true);
        Show(buttonSkin, true);
        // Takes the first monster whose draw is above 0; a result of 0 or less moves on to the
        // next one.
        for (int32_t m = 0; m < static_cast<int32_t>(gd.playerUnits.size()); ++m) {
            const int32_t skin = gd.GetNumRundomSkin(m);
            if (skin > 0) {
                numMonster_Skin = m;
                numRndSkin = skin;
                break;
            }
        }
        offer_ = Offer::Skin;
    } else {
        ShowPlainWin();
    }
    HideAllIcons();
    ShowIcon(numMonster_Skin, numRndSkin);
}

void WinPanelMeneger::OpenSkin() {
    if (offer_ == Offer::None) return;
    if (finalGameUI && (finalGameUI->isClaimed() || finalGameUI->isLeaving())) return;
    const std::string placement = std::string(Placements::UnlockSkinDebrief) +
                                  GameData::ins->GetNameSkinMonster(offeredMonster(), offeredSkin());
    // The callback runs when the video is over, so it tests the reference again before touching
    // the panel.
    Ref<WinPanelMeneger> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->OpenSkinWin();
        },
        placement);
}

void WinPanelMeneger::OpenSkinWin() {
    // The win was settled another way while the video played.
    if (finalGameUI && (finalGameUI->isClaimed() || finalGameUI->isLeaving())) return;
    GameData& gd = *GameData::ins;
    // The reward is saved before the win continues, so whatever follows already finds it open.
    // After a boss both the monster and its skin are saved, even when only the skin was on offer.
    if (afterBoss_) {
        gd.SaveOpenMonster(numMonster_Open);
        gd.SkinSaveOpen(numMonster_Open, numSkin_Open);
    } else {
        gd.SkinSaveOpen(numMonster_Skin, numRndSkin);
    }
    if (finalGameUI) {
        finalGameUI->ContinueWin();
    } else {
        Debug::LogWarning("WinPanelMeneger: no FinalGameUI to finish the win");
    }
}
