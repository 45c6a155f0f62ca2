/*
 * Turns the count of completed levels in GameData into what the lobby shows. The progress points
 * compare that count with their own level index each frame, while the shop button and the
 * self-opening shop read it once, in Awake and Start. The last component stands apart: between
 * OnEnable and OnDisable it listens for the offer's closing and answers with the ability popup.
 */
#include "lobby/LevelProgress.h"

#include <string>

#include "abilities/AbilityManager.h"
#include "contracts/TryMonsterView.h"
#include "core/GameData.h"
#include "lobby/Shop.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

int32_t ProgressPointLevel::LevelIndex(int32_t place, int32_t completed) {
    // Whole groups of five: a negative count (a broken save) is the first group.
    const int32_t group = completed > 0 ? completed / 5 : 0;
    // With 7 levels completed the group is 7 / 5 = 1, so place 2 stands for index 2 + 5 = 7.
    return place + group * 5;
}

void ProgressPointLevel::Update() {
    const int32_t completed = GameData::ins->countCloseLevels;
    const int32_t p = LevelIndex(level, completed);
    // Written only when it changes: a frame of an idle lobby makes no new text.
    if (textNumLevel && p + 1 != shownNumber_) {
        shownNumber_ = p + 1;
        textNumLevel->text = std::to_string(shownNumber_);
    }
    // With 7 completed, index 6 is passed, 7 is current and 8 is neither.
    const bool passed = p < completed, current = p == completed;
    const Color& on = activatedColor;
    const Color& off = deactivatedColor;
    if (lineImage) lineImage->color = passed || current ? on : off;
    if (mainImage) mainImage->color = passed || current ? on : off;
    if (childImage) childImage->color = passed ? on : off;
    if (textNumLevel) textNumLevel->color = passed ? off : on;
}

void ControllOpenUIEllement::Awake() {
    if (shopSkin) shopSkin->SetActive(GameData::ins->countCloseLevels > 0);
}

void OpenOffers::Start() {
    GameData& gd = *GameData::ins;
    if (gd.countPlayLevels == 0) return;
    const int32_t levels = gd.countCloseLevels;
    if (levels != ShopLevels[0] && levels != ShopLevels[1]) return;
    if (gd.CountClosesSkinsMonstaer() > 0 && shop) shop->OpenShop();
}

void StartLevelUIHandler::OnEnable() {
    if (!_tryMonsterOffer) return;
    closed_ = _tryMonsterOffer->OfferClosed.Subscribe([this] { OnOfferClosed(); });
}

void StartLevelUIHandler::OnDisable() {
    closed_.Reset();
}

void StartLevelUIHandler::OnOfferClosed() {
    if (_abilityManager) _abilityManager->ShowAbilitiesPopup();
}
