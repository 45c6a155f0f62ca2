/*
 * Paints one button from the values passed in and stores no state, so the caller must call
 * UpdateButton again after a change.
 */
#include "lobby/ButtonSkinShop.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void ButtonSkinShop::SetIco(SpriteRef _ico) {
    if (icoSkin) icoSkin->sprite = std::move(_ico);
}

void ButtonSkinShop::SetName(const std::string& name) {
    if (textName) textName->text = name;
}

void ButtonSkinShop::UpdateButton(bool isOpen, bool isSelect, bool isMoney) {
    // Cleared first, so an open skin passed with isMoney set does not show a price.
    if (isOpen) isMoney = false;
    if (lockObject) lockObject->SetActive(!isOpen && !isMoney);
    if (moneyObject) moneyObject->SetActive(isMoney);
    if (bgButton) bgButton->color = isSelect ? colorOpenSkin : colorCloseSkin;
    if (selectMark) selectMark->SetActive(isSelect);
    if (closedShade) closedShade->SetActive(!isOpen);
}
