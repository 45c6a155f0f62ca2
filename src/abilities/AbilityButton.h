// One offer of the ability draw: its reel, its face (name, icon, background by kind),
// the buy control its price and the level call for, and the mark once it is taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/Ability.h"
#include "platform/core/Core.h"

class Animator;
class Image;
class Text;
class SlotMashine;
class FlyIcoAbility;
class AbilityManager;

class AbilityButton : public Component {
public:
    // Scene data.
    Ref<Animator> animError;
    Ref<GameObject> buttonCoin;
    Ref<GameObject> buttonReward;
    Ref<GameObject> buttonFree;
    Ability _useAbility;
    Ref<Text> textCoins;
    Ref<Text> textNameAbility;
    Ref<Image> icoAbility;
    Ref<Image> backImage;
    Color colorBlue = Color::Hex(0x3D8BFF);
    Color colorYellow = Color::Hex(0xFFC53D);
    Color colorPurple = Color::Hex(0x9B5CFF);
    Ref<Image> imgButton;
    SpriteRef money;
    SpriteRef noMoney;
    std::vector<Ref<SlotMashine>> slotsMashine;
    Ref<FlyIcoAbility> flyIcoAbility;
    std::vector<Ref<Animator>> slotAnimators;
    float speedAnimationSlotmachine = 0.3f;
    Ref<GameObject> freeCoins;
    Ref<GameObject> continueButton;
    Ref<GameObject> select;

    // Before the coin offer shows, and from it to the continue control.
    static constexpr float FreeCoinsDelay = 3.f;
    static constexpr float ContinueButtonDelay = 0.3f;

    void UpdateButton(const Ability& ability);
    void UpdateBuyButton();
    Color GetBackColor(Ability::Special _special) const;
    void PushButtonCoin();
    void PushButtonRewards();
    void PushButtonFree();
    void RV_UseAbility();
    void UseAbility();

    // The catalogue entry the reel's first slot showed when the offer was made.
    int32_t reelStart() const { return reelStart_; }
    // Counts the offers made (UpdateButton calls), so the reel knows a new one came.
    int32_t offerCount() const { return offerCount_; }
    bool IsTaken() const;

private:
    AbilityManager* Manager() const;
    void HideBuyControls();
    Routine ReelRoutine();
    Routine OfferRoutine();
    int32_t reelStart_ = 0;
    int32_t offerCount_ = 0;
    RoutineHandle reel_;
    RoutineHandle offer_;
};
