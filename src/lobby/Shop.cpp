/*
 * Drives the skin shop from the selection, coins and skin records in GameData. Input and buttons
 * change that shared state first, and the refresh methods then read it back to redraw models,
 * markers and buttons, so a change must come before its refresh. Stepping goes through the lobby
 * controller, which moves the selection, and SelectMonster then brings the open shop into line. A
 * skin is opened either at once for coins or later from a rewarded video's callback; both ways end
 * in SkinSaveOpen followed by DressSkin.
 */
#include "lobby/Shop.h"

#include <cmath>

#include "contracts/AmplitudeManager.h"
#include "core/GameData.h"
#include "core/PauseGame.h"
#include "lobby/ButtonSkinShop.h"
#include "lobby/SkinControll.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
void Show(const Ref<GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

// Null when the selection is out of range, so callers test it before use. The pointer leads into
// GameData's own list, so writes through it change the real record, and it must not be kept across
// a change to that list.
PlayerUnit* Selected() {
    GameData& gd = *GameData::ins;
    if (gd.selectUnit < 0 || gd.selectUnit >= static_cast<int32_t>(gd.playerUnits.size())) return nullptr;
    return &gd.playerUnits[gd.selectUnit];
}

// Skin `k` of the selected monster exists (a negative index is none).
bool HasSkin(int32_t k) {
    return k >= 0 && GameData::ins->IsExistsSkin(k);
}

std::string Upper(std::string text) {
    // Only the letters a to z change; other bytes, such as those of accented letters in UTF-8,
    // pass through as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}
}  // namespace

bool Shop::ShowsMonster(int32_t numMonster) {
    const GameData& gd = *GameData::ins;
    if (numMonster < 0 || numMonster >= static_cast<int32_t>(gd.playerUnits.size())) return false;
    const PlayerUnit& unit = gd.playerUnits[numMonster];
    return !unit.Unique && unit.skins.size() >= 2;
}

bool Shop::IsOpen() const {
    // The interface object's active flag is the open state itself, with no second flag to keep in
    // step. Without an interface object the shop counts as closed.
    return interfaceShop && interfaceShop->activeSelf();
}

void Shop::Start() {
    DressSkin();
}

void Shop::Update() {
    // Worked out each frame, so the mark follows coins and levels whichever code changes them.
    Show(redNotif, RandomForCoins());
    Swipe();
    if (Input::GetKeyDown(KeyCode::P)) SlideNext();
    if (Input::GetKeyDown(KeyCode::O)) SlidePrew();
}

// Turns one press and release into at most one step. pointerDown_ ties the two together: a release
// counts only after a press seen here, and a cancelled touch drops the press. Touches take
// precedence over the mouse.
void Shop::Swipe() {
    bool ended = false;
    if (Input::touchCount() > 0) {
        _touch = Input::GetTouch(0);
        if (_touch.phase == TouchPhase::Began) {
            touchStartPosition = _touch.position;
            pointerDown_ = true;
        } else if (_touch.phase == TouchPhase::Ended && pointerDown_) {
            touchEndPosition = _touch.position;
            ended = true;
        } else if (_touch.phase == TouchPhase::Canceled) {
            pointerDown_ = false;
        }
    } else if (Input::GetMouseButtonDown(0)) {
        // A mouse drags as a finger does.
        touchStartPosition = Input::mousePosition();
        pointerDown_ = true;
    } else if (Input::GetMouseButtonUp(0) && pointerDown_) {
        touchEndPosition = Input::mousePosition();
        ended = true;
    }
    if (!ended) return;
    pointerDown_ = false;
    const float travel = touchEndPosition.x - touchStartPosition.x;
    // Travel of exactly 50 pixels is still no swipe. From x = 400 to x = 340 the travel is -60,
    // which steps to the next monster.
    if (std::fabs(travel) <= SwipeThreshold) return;
    // The monsters come in from the right as the finger pushes them to the left.
    if (travel < 0.f)
        SlideNext();
    else
        SlidePrew();
}

void Shop::SlideNext() {
    Slide(true);
}

void Shop::SlidePrew() {
    Slide(false);
}

void Shop::Slide(bool next) {
    if (!buildPlayer) {
        Debug::LogWarning("Shop: no lobby controller to step the monsters with");
        return;
    }
    GameData& gd = *GameData::ins;
    const int32_t monsters = static_cast<int32_t>(gd.playerUnits.size());
    // The open shop passes over monsters it does not show. A full round is the most it
    // steps: with none to show, or with the lobby locked (the selection does not move),
    // it stops instead of stepping for ever.
    for (int32_t step = 0; step < monsters; ++step) {
        const int32_t before = gd.selectUnit;
        if (next)
            buildPlayer->SelectNext();
        else
            buildPlayer->SelectPrew();
        // A closed shop stops after one step, whatever the monster. In an open shop where 0 and 2
        // have skins to choose from but 1 does not, next from 0 lands on 1, goes round again and
        // stops on 2.
        if (gd.selectUnit == before || !IsOpen() || ShowsMonster(gd.selectUnit)) break;
        if (step == monsters - 1) Debug::LogWarning("Shop: no monster has skins to choose from");
    }
    if (IsOpen()) SelectMonster(gd.selectUnit);
}

void Shop::OpenShop() {
    // Shown before the check below, because Slide passes over unsuitable monsters only while
    // IsOpen is true.
    Show(interfaceShop, true);
    if (!ShowsMonster(GameData::ins->selectUnit)) SlideNext();
    AmplitudeManager::Instance->Button_Skin_Shop();
    AmplitudeManager::Instance->Skin_Shop_Opened();
    Show(worldShop, true);
    Show(interfaceLobby, false);
    Show(worldLobby, false);
    UpdateButtons();
    UpdateSkinButtons();
    // The sound stays muted while the shop is open; CloseShop turns it back on, so the two calls
    // belong together.
    PauseGame::ins->MuteSound(true);
    DressSkin();
}

void Shop::CloseShop() {
    Show(interfaceShop, false);
    Show(worldShop, false);
    Show(interfaceLobby, true);
    Show(worldLobby, true);
    previewSkin_ = -1;
    if (buildPlayer) buildPlayer->OnShopClosed();
    PauseGame::ins->MuteSound(false);
}

void Shop::SelectMonster(int32_t numMonster) {
    if (numMonster < 0 || numMonster >= static_cast<int32_t>(GameData::ins->playerUnits.size())) {
        Debug::LogWarning("Shop: there is no monster " + std::to_string(numMonster));
        return;
    }
    // The selection is set first, since the refresh calls below all read it from GameData.
    GameData::ins->selectUnit = numMonster;
    if (buildPlayer) buildPlayer->UpdateMark();
    DressSkin();
    UpdateButtons();
    UpdateSkinButtons();
}

void Shop::UpdateShop() {
    if (buildPlayer) buildPlayer->UpdateMark();
    DressSkin();
    UpdateButtons();
    UpdateSkinButtons();
}

void Shop::DressSkin() {
    GameData& gd = *GameData::ins;
    if (gd.selectUnit >= 0 && gd.selectUnit < static_cast<int32_t>(gd.playerLevels.size()))
        gd.playerLevels[gd.selectUnit].numLockSkinMonster = numOpenSkin;
    // The models go back to their worn skins just below, so the record of a preview ends with
    // them.
    previewSkin_ = -1;
    for (Ref<SkinControll>& model : skinControlls)
        if (model) model->UpdateSkin();
    UpdateSkinButtons();
    UpdateRndButtons();
}

// Only the selected monster's model changes, and nothing is saved. The next DressSkin takes the
// preview off again.
void Shop::ShowPreview(int32_t numSkin) {
    previewSkin_ = numSkin;
    const int32_t selected = GameData::ins->selectUnit;
    for (Ref<SkinControll>& model : skinControlls)
        if (model && model->numMonster == selected) model->UpdateSkin(numSkin);
}

void Shop::UpdateButtons() {
    UpdateRndButtons();
    const int32_t selected = GameData::ins->selectUnit;
    for (size_t i = 0; i < imgButtons.size(); ++i) {
        Image* marker = imgButtons[i].get();
        if (!marker) continue;
        const bool isSelected = static_cast<int32_t>(i) == selected;
        marker->rectTransform().SetSizeDelta(isSelected ? SelectedMarkerSize : MarkerSize);
        if (tintMarkers) marker->color = isSelected ? selectedMarkerColor : markerColor;
    }
    if (textMonsterName && Selected()) textMonsterName->text = Upper(Selected()->nameMonster);
}

// Each icon is made on first request and then reused, as the buttons are refreshed often. The
// returned reference stays valid when more icons are added, because a map does not move its
// entries.
const SpriteRef& Shop::Icon(int32_t monster, int32_t skin) {
    auto key = std::make_pair(monster, skin);
    auto it = icons_.find(key);
    if (it == icons_.end())
        it = icons_.emplace(key, SkinControll::SkinIcon(GameData::ins->SkinTexture(monster, skin))).first;
    return it->second;
}

void Shop::UpdateSkinButtons() {
    UpdateRndButtons();
    GameData& gd = *GameData::ins;
    for (size_t k = 0; k < buttonSkinShops.size(); ++k) {
        ButtonSkinShop* button = buttonSkinShops[k].get();
        if (!button) continue;
        const int32_t skin = static_cast<int32_t>(k);
        // The row of buttons is shared by all monsters, so those beyond the selected monster's
        // skins are hidden, and shown again when a monster with more skins comes up.
        if (!HasSkin(skin)) {
            button->gameObject().SetActive(false);
            continue;
        }
        button->gameObject().SetActive(true);
        button->SetIco(Icon(gd.selectUnit, skin));
        button->SetName(gd.GetNameSkin(skin));
        // The last flag says that coins can buy the skin: exactly 500 is enough, and a reward-only
        // skin never qualifies. SelectSkinButton makes its choice by the same test.
        button->UpdateButton(gd.IsOpenSkin(skin), gd.IsSelectSkin(skin),
                             !gd.IsRewardSkin(skin) && gd.coins >= PriceSkin);
    }
}

bool Shop::RandomForCoins() const {
    const PlayerUnit* unit = Selected();
    // A purchase sets levelLock_skin to the monster's level. Bought at level 3, the lock is 3 and
    // 3 < 3 fails, so coins work again only from level 4.
    return unit && GameData::ins->coins >= PriceRandomSkin && unit->levelLock_skin < unit->monsterLevel &&
           GameData::ins->CountClosesSkinsMonstaer() > 0;
}

// Shows one of three things: the notice that all skins are open, the coin button or the video
// button. The video is offered just when coins cannot be used.
void Shop::UpdateRndButtons() {
    const bool anyClosed = Selected() && GameData::ins->CountClosesSkinsMonstaer() > 0;
    Show(allSkinsOpen, !anyClosed);
    if (!anyClosed) {
        Show(randomButtonAds, false);
        Show(randomButtonCoins, false);
        return;
    }
    const bool coins = RandomForCoins();
    Show(randomButtonCoins, coins);
    Show(randomButtonAds, !coins);
}

// An open skin is put on, a closed one is bought if the coins reach and it is not reward-only, and
// otherwise a video is offered. An index the selected monster lacks does nothing.
void Shop::SelectSkinButton(int32_t _numSkin) {
    if (!HasSkin(_numSkin)) return;
    GameData& gd = *GameData::ins;
    // Set before the branches because DressSkin reads it, and so does OpenSkinAd when the video
    // completes.
    numOpenSkin = _numSkin;
    const std::string name = gd.GetNameSkin(_numSkin);
    if (gd.IsOpenSkin(_numSkin)) {
        gd.SkinSelectSkin(_numSkin);
        DressSkin();
        AmplitudeManager::Instance->Skin_Choosed(name);
    } else if (gd.coins >= PriceSkin && !gd.IsRewardSkin(_numSkin)) {
        // Paid before the skin opens, so the save that opens it holds the new balance.
        gd.coins -= PriceSkin;
        gd.SkinSaveOpen(_numSkin);
        DressSkin();
        AmplitudeManager::Instance->Button_Unlock_Exact_Skin(name, true);
        AmplitudeManager::Instance->Skin_Unlocked(name, true);
    } else {
        // The skin stays closed until the video completes: the shop's model tries it on, but
        // the monster goes on wearing the skin it owns (a cancelled video dresses it in
        // nothing it has not opened).
        AmplitudeManager::Instance->Button_Unlock_Exact_Skin(name, false);
        // The video can outlast the shop, so the callback holds a Ref and does nothing once the
        // shop is gone.
        Ref<Shop> self(this);
        gd.OpenRewardedAd(
            [self] {
                if (self) self->OpenSkinAd();
            },
            PlacementExactSkin + name);
        // If the reward has already run by this point, the skin is open and dressed, and no
        // preview is wanted.
        if (!gd.IsOpenSkin(_numSkin)) ShowPreview(_numSkin);
    }
    UpdateButtons();
    UpdateSkinButtons();
    if (gd.IsOpenSkin(_numSkin)) gd.SkinSelectSkin(_numSkin);
}

// Takes the skin from numOpenSkin, as the callback passes none, and charges no coins.
void Shop::OpenSkinAd() {
    GameData& gd = *GameData::ins;
    if (!HasSkin(numOpenSkin)) return;
    const std::string name = gd.GetNameSkin(numOpenSkin);
    AmplitudeManager::Instance->RV_Completed_Exact_Skin(name);
    AmplitudeManager::Instance->Skin_Unlocked(name, false);
    gd.SkinSaveOpen(numOpenSkin);
    DressSkin();
}

// The refusals differ: with no closed skin left nothing happens, too few coins play the error
// animation, and a second purchase at the same level only logs a warning.
void Shop::OpenRandomSkinCoins() {
    GameData& gd = *GameData::ins;
    PlayerUnit* unit = Selected();
    if (!unit || gd.CountClosesSkinsMonstaer() == 0) return;
    if (gd.coins < PriceRandomSkin) {
        if (animError) animError->SetTrigger("Play");
        return;
    }
    if (unit->levelLock_skin >= unit->monsterLevel) {
        // Once per level completed with the monster; the button is not shown until then.
        Debug::LogWarning("Shop: a random skin for coins was bought already at this level of " +
                          unit->nameMonster);
        return;
    }
    gd.coins -= PriceRandomSkin;
    // Changed together with the coins and ahead of the saving calls below, so the payment and the
    // lock are both in place when those run.
    unit->levelLock_skin = unit->monsterLevel;
    gd.SaveRndSkin();
    numOpenSkin = gd.GetNumRundomSkin(gd.selectUnit);
    gd.SkinSaveOpen(numOpenSkin);
    DressSkin();
}

void Shop::OpenRandomSkin() {
    if (!Selected() || GameData::ins->CountClosesSkinsMonstaer() == 0) return;
    AmplitudeManager::Instance->Button_Unlock_Random_Skin();
    Ref<Shop> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (!self) return;
            GameData& gd = *GameData::ins;
            // Drawn when the video completes rather than when the button is tapped, so it is
            // picked for the monster selected at that moment. A negative result means there is no
            // skin to give, and nothing changes.
            const int32_t skin = gd.GetNumRundomSkin(gd.selectUnit);
            if (skin < 0) return;
            self->numOpenSkin = skin;
            AmplitudeManager::Instance->RV_Completed_Unlock_Random_Skin(gd.GetNameSkin(skin));
            gd.SkinSaveOpen(skin);
            self->DressSkin();
        },
        PlacementRandomSkin);
}
