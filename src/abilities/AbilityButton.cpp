/*
 * Presents one ability offer and carries it through to being taken. UpdateButton fills the reel
 * and face, picks a buy control and starts the reel routine, which later starts the routine that
 * reveals the coin offer and the continue control. The coin, ad and free paths each log their
 * choice and meet in UseAbility, which records the ability and hands it to the manager. The active
 * state of select is the taken mark: while it is on, the push handlers and UpdateBuyButton do
 * nothing.
 */
#include "abilities/AbilityButton.h"

#include "abilities/AbilityManager.h"
#include "abilities/FlyIcoAbility.h"
#include "abilities/SlotMashine.h"
#include "contracts/AmplitudeManager.h"
#include "contracts/Placements.h"
#include "core/GameData.h"
#include "platform/anim/Animator.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Null when the game's ability object is not an AbilityManager, so callers test the result before
// using it.
AbilityManager* AbilityButton::Manager() const {
    return dynamic_cast<AbilityManager*>(GameData::ins->ability.get());
}

bool AbilityButton::IsTaken() const {
    return select && select->activeSelf();
}

void AbilityButton::HideBuyControls() {
    for (const Ref<GameObject>& control : {buttonCoin, buttonReward, buttonFree})
        if (control) control->SetActive(false);
}

Color AbilityButton::GetBackColor(Ability::Special _special) const {
    switch (_special) {
        case Ability::Special::GoldBox:
        case Ability::Special::Speed:
            return colorBlue;
        case Ability::Special::Throw:
        case Ability::Special::Shoot:
            return colorPurple;
        case Ability::Special::Damage:
        case Ability::Special::Health:
            return colorYellow;
        default:
            return Color(0.f, 0.f, 0.f, 0.f);
    }
}

// The taken mark is not cleared here: if select is still active, UpdateBuyButton returns early and
// the new offer shows no buy control.
void AbilityButton::UpdateButton(const Ability& ability) {
    ++offerCount_;
    const AbilityManager* manager = Manager();
    const int32_t entries = manager ? manager->CountAbility() : 0;
    reelStart_ = entries > 0 ? Random::Range(0, entries) : 0;
    if (entries > 0) {
        for (size_t i = 0; i < slotsMashine.size(); ++i) {
            SlotMashine* slot = slotsMashine[i].get();
            if (!slot) continue;
            // Slots show consecutive entries and wrap at the end: with 6 entries and a start of 4,
            // the first four slots show 4, 5, 0 and 1.
            const int32_t entry = (reelStart_ + static_cast<int32_t>(i)) % entries;
            slot->UpdateSlot(AbilityNameTranslation(manager->GetNameAbility(entry)),
                             manager->GetIcoAbility(entry), GetBackColor(manager->GetSpecialAbility(entry)));
        }
    }

    _useAbility = ability;
    HideBuyControls();
    if (textCoins) textCoins->text = std::to_string(ability.priceCount);
    if (textNameAbility) {
        textNameAbility->text = AbilityNameTranslation(ability.name);
        textNameAbility->font = AbilityNameFont();
    }
    if (icoAbility) icoAbility->sprite = manager ? manager->GetIcoAbility(ability.special) : nullptr;
    if (backImage) backImage->color = GetBackColor(ability.special);

    UpdateBuyButton();

    // Both routines of the previous offer must stop, or its delayed steps could reveal the coin
    // offer too early for this one.
    StopRoutine(reel_);
    StopRoutine(offer_);
    reel_ = StartRoutine(ReelRoutine());
}

// Can be called again for the same offer: it hides all three controls first, so at most one ends
// up showing.
void AbilityButton::UpdateBuyButton() {
    if (IsTaken()) return;
    HideBuyControls();
    const GameData& game = *GameData::ins;
    if (imgButton) imgButton->sprite = game.coins >= _useAbility.priceCount ? money : noMoney;

    const int32_t level = game.countCloseLevels;
    const Ability::Special kind = _useAbility.special;
    GameObject* shown = nullptr;
    // Only a Free price depends on the level. From level 6, a priceCount of 0 shows the ad button
    // and 50 the free one. On levels 1 and 2, outside the arena, a passive kind shows the coin
    // button, or nothing if its priceCount is below 1.
    switch (_useAbility.price) {
        case Ability::Price::Coin:
            shown = buttonCoin.get();
            break;
        case Ability::Price::Rewards:
            shown = buttonReward.get();
            break;
        case Ability::Price::Free:
            if (level >= 6) {
                shown = _useAbility.priceCount < 1 ? buttonReward.get() : buttonFree.get();
            } else if ((level != 1 && level != 2) || kind == Ability::Special::Throw ||
                       kind == Ability::Special::Shoot ||
                       SceneManager::activeSceneName() == GameData::ArenaScene) {
                shown = buttonFree.get();
            } else if (_useAbility.priceCount >= 1) {
                // The first levels sell their passive offers, so the free ones stay a treat.
                shown = buttonCoin.get();
            }
            break;
    }
    if (shown) shown->SetActive(true);
}

Routine AbilityButton::ReelRoutine() {
    co_await WaitForSeconds(speedAnimationSlotmachine);
    for (const Ref<Animator>& reel : slotAnimators)
        if (reel) reel->SetTrigger("Play");
    if (freeCoins) offer_ = StartRoutine(OfferRoutine());
}

// With the default delays the continue control comes 3.6 seconds after UpdateButton: 0.3 for the
// reel, 3 for the coin offer and 0.3 more.
Routine AbilityButton::OfferRoutine() {
    co_await WaitForSeconds(FreeCoinsDelay);
    if (freeCoins) freeCoins->SetActive(true);
    co_await WaitForSeconds(ContinueButtonDelay);
    // Once the third ability is taken the popup continues by itself; its control stays away.
    const AbilityManager* manager = Manager();
    const bool drawOver =
        manager && (manager->countAbility >= AbilityManager::MaxAbilities || manager->continued());
    if (continueButton && !drawOver) continueButton->SetActive(true);
}

void AbilityButton::PushButtonCoin() {
    if (IsTaken()) return;
    const Ability::Special kind = _useAbility.special;
    // Having exactly the price is enough. With too few coins the offer stays open and nothing is
    // spent.
    if (GameData::ins->coins < _useAbility.priceCount) {
        AmplitudeManager::Instance->ButtonBuyAbility(kind, Helper::AbilityPrice::no_coins);
        if (animError) animError->SetTrigger("Play");
        return;
    }
    AmplitudeManager::Instance->ButtonBuyAbility(kind, Helper::AbilityPrice::coins);
    // Saved at once, with the ability's own key: a run that ends now cannot keep both.
    GameData::ins->AddCoins(-_useAbility.priceCount);
    UseAbility();
}

void AbilityButton::PushButtonRewards() {
    if (IsTaken()) return;
    AmplitudeManager::Instance->ButtonBuyAbility(_useAbility.special, Helper::AbilityPrice::RV);
    // The ad finishes later, so the callback tests self before using it, and RV_UseAbility checks
    // again that the offer was not taken meanwhile.
    Ref<AbilityButton> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->RV_UseAbility();
        },
        Placements::BuyAbility + _useAbility.name);
}

void AbilityButton::RV_UseAbility() {
    if (IsTaken()) return;
    AmplitudeManager::Instance->RVCompletedAbility(_useAbility.special);
    UseAbility();
}

void AbilityButton::PushButtonFree() {
    if (IsTaken()) return;
    AmplitudeManager::Instance->ButtonBuyAbility(_useAbility.special, Helper::AbilityPrice::free);
    UseAbility();
}

// Does not check IsTaken itself; the callers do. The flying icon is updated and queued before the
// manager is told, and select goes on last, so IsTaken still reads false while the manager runs.
void AbilityButton::UseAbility() {
    AbilityManager* manager = Manager();
    if (flyIcoAbility) {
        flyIcoAbility->UpdateIco(_useAbility);
        if (manager) manager->flyIcoAbilities.push_back(flyIcoAbility);
    }
    PlayerPrefs::SetInt("UseAbility_" + _useAbility.name, 1);
    if (manager) manager->UseAbility(_useAbility);
    HideBuyControls();
    if (select) select->SetActive(true);
}
