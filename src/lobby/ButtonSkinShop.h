// One skin's button in the skin shop: the skin's icon on a background that is coloured
// for the worn skin, with the video mark or the price mark for a closed skin.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Texture.h"

class Image;
class Text;

class ButtonSkinShop : public Component {
public:
    // Scene data.
    Ref<Image> icoSkin;
    Ref<Image> bgButton;
    // Background of the worn skin's button, and of every other one.
    Color colorOpenSkin = Color::Hex(0x3DDC84);
    Color colorCloseSkin = Color::Hex(0xFFFFFF);
    // The skin needs a video.
    Ref<GameObject> lockObject;
    // The skin can be bought for coins now.
    Ref<GameObject> moneyObject;
    // Optional: the mark on the worn skin, the veil over a closed skin, the skin's name.
    Ref<GameObject> selectMark;
    Ref<GameObject> closedShade;
    Ref<Text> textName;

    void SetIco(SpriteRef _ico);
    void SetName(const std::string& name);
    // An open skin shows neither mark; a closed one shows the price when it can be bought
    // with coins, else the video mark.
    void UpdateButton(bool isOpen, bool isSelect, bool isMoney);
};
