/*
 * Runs the draw of abilities that comes before a level. Awake registers the manager in GameData,
 * Start offers a set on the buttons, and UseAbility gathers what is taken into activAbility.
 * ContinueGame then ends the draw: it closes the popup, applies the gold boxes, lifts the mute and
 * reveals the flying icons one by one. isActive and continued_ record how far this has gone and
 * keep the draw from opening again. The catalogue getters look up icoAbilities by kind or by
 * index.
 */
#include "abilities/AbilityManager.h"

#include "abilities/AbilityButton.h"
#include "abilities/FlyIcoAbility.h"
#include "contracts/AmplitudeManager.h"
#include "contracts/CoinsEffect.h"
#include "contracts/ILocalizationHelper.h"
#include "contracts/Placements.h"
#include "core/GameData.h"
#include "core/PauseGame.h"
#include "enemies/GoldBox.h"
#include "enemies/InfoPlayerHPUI.h"
#include "level/Player.h"
#include "level/RoomControll.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"

std::string AbilityNameTranslation(const std::string& name) {
    return ILocalizationHelper::Instance->AbilityNameTranslation(name);
}

// Fixed English names that do not pass through the localization helper; None gives an empty
// string.
std::string AbilityKindName(Ability::Special special) {
    switch (special) {
        case Ability::Special::GoldBox:
            return "Gold Box";
        case Ability::Special::Throw:
            return "Throw";
        case Ability::Special::Shoot:
            return "Shoot";
        case Ability::Special::Damage:
            return "Damage";
        case Ability::Special::Health:
            return "Health";
        case Ability::Special::Speed:
            return "Speed";
        default:
            return {};
    }
}

std::string AbilityNameFont() {
    return ILocalizationHelper::Instance->FontForCurrentLanguage();
}

void AbilityManager::Awake() {
    // The first level has no draw: its voices are never held back.
    if (GameData::ins->countCloseLevels != 0) PauseGame::ins->MuteSound(true);
    GameData::ins->ability = this;
}

void AbilityManager::Start() {
    ShowAbilitiesPopup();
}

void AbilityManager::OnDestroy() {
    // Clears the entry only while it is still this manager's own, so one that registered in the
    // meantime stays in place.
    if (GameData::ins->ability.get() == this) GameData::ins->ability.reset();
}

// The result points into this manager's own sets, so it holds only as long as they are not
// changed. Null means there is no set to offer.
const KitAbility* AbilityManager::ChooseSet() const {
    const int32_t level = GameData::ins->countCloseLevels;
    const bool arena = SceneManager::activeSceneName() == GameData::ArenaScene;
    // An empty special set falls through to the random pick below.
    if (arena && level == 2 && !abilitiesSpecial.ability.empty()) return &abilitiesSpecial;
    const int32_t sets = static_cast<int32_t>(abilitiesRound.size());
    if (sets == 0) return nullptr;
    // With 5 sets, level 3 outside the arena takes index 2, while level 6 picks at random, as the
    // arena does. Level 0 would give -1 here; ShowAbilitiesPopup returns before calling on that
    // level.
    const int32_t k = (level > sets || arena) ? Random::Range(0, sets) : level - 1;
    return &abilitiesRound[static_cast<size_t>(k)];
}

void AbilityManager::ShowAbilitiesPopup() {
    if (GameData::ins->countCloseLevels == 0) return;
    // A later call (the level start screen's) must not draw again once something is taken,
    // nor bring the popup back over a level in play.
    if (isActive || continued_ || countAbility > 0) return;
    const KitAbility* set = ChooseSet();
    if (!set || set->ability.empty()) {
        Debug::LogWarning(
            "AbilityManager: no ability set to offer on this level; it starts without the draw");
        // Awake has muted the sound on such a level and ContinueGame lifts the mute, so a level
        // without a draw has to pass through it as well.
        ContinueGame();
        return;
    }
    if (abilityUI) abilityUI->SetActive(true);
    for (size_t j = 0; j < abilityButtons.size(); ++j) {
        AbilityButton* button = abilityButtons[j].get();
        if (!button) continue;
        // A set shorter than the row of buttons leaves the rest out of the popup.
        const bool offered = j < set->ability.size();
        button->gameObject().SetActive(offered);
        if (offered) button->UpdateButton(set->ability[j]);
    }
}

SpriteRef AbilityManager::GetIcoAbility(Ability::Special _special) const {
    if (icoAbilities.empty()) return nullptr;
    const int32_t index = CatalogueIndex(_special);
    // A kind that is not in the catalogue gets the first entry's icon, whereas the overload by
    // index returns null for a bad index.
    return icoAbilities[static_cast<size_t>(index < 0 ? 0 : index)].ico;
}

// Gives -1 for None and for a kind not listed; if a kind is listed twice, the first entry wins.
int32_t AbilityManager::CatalogueIndex(Ability::Special _special) const {
    if (_special == Ability::Special::None) return -1;
    for (size_t i = 0; i < icoAbilities.size(); ++i)
        if (icoAbilities[i].special == _special) return static_cast<int32_t>(i);
    return -1;
}

SpriteRef AbilityManager::GetIcoAbility(int32_t num) const {
    if (num < 0 || num >= CountAbility()) return nullptr;
    return icoAbilities[static_cast<size_t>(num)].ico;
}

std::string AbilityManager::GetNameAbility(int32_t num) const {
    if (num < 0 || num >= CountAbility()) return {};
    return icoAbilities[static_cast<size_t>(num)].name;
}

Ability::Special AbilityManager::GetSpecialAbility(int32_t num) const {
    if (num < 0 || num >= CountAbility()) return Ability::Special::None;
    return icoAbilities[static_cast<size_t>(num)].special;
}

void AbilityManager::UseAbility(const Ability& ability) {
    // The three bonuses add up over the abilities taken. A special only sets its flag, and taking
    // Shoot or Throw a second time replaces the timer rather than adding to it.
    activAbility.upDamage += ability.upDamage;
    activAbility.upHealth += ability.upHealth;
    activAbility.upSpeed += ability.upSpeed;
    switch (ability.special) {
        case Ability::Special::GoldBox:
            activAbility.special_GoldenBox = true;
            break;
        case Ability::Special::Shoot:
            activAbility.special_Shoot = true;
            activAbility.timer_Shoot = ability.timer;
            break;
        case Ability::Special::Throw:
            activAbility.special_Throw = true;
            activAbility.timer_Throw = ability.timer;
            break;
        default:
            break;
    }
    ++countAbility;
    // Equality, not "at least", so the delayed continue is started once, on the ability that
    // reaches the limit.
    if (countAbility == MaxAbilities) {
        if (buttonContinue) buttonContinue->SetActive(false);
        StartRoutine(ContinueLater());
    }
    // The monster is updated after every ability, while the popup may still be open.
    if (Player* player = GameData::ins->player.get()) player->UpdateAbility();
}

Routine AbilityManager::ContinueLater() {
    co_await WaitForSeconds(ContinueDelay);
    ContinueGame();
}

// Closes the popup and bars a new draw through isActive, but leaves continued_ unset, so a later
// ContinueGame still does its work in full.
void AbilityManager::Continue() {
    AmplitudeManager::Instance->ButtonContinueAbility();
    isActive = true;
    if (abilityUI) abilityUI->SetActive(false);
    if (helpUI) helpUI->SetActive(true);
    if (infoPlayerHPUI) infoPlayerHPUI->UpdateMaxHP();
}

void AbilityManager::ContinueGame() {
    // The third ability's timer and the continue control may both get here; the level's
    // gold boxes and flying icons are applied once.
    if (continued_) return;
    // Set before anything else is called, so a call that comes back here returns at once.
    continued_ = true;
    if (Player* player = GameData::ins->player.get()) player->UpdateAbility();
    isActive = true;
    // UseAbility only notes the gold box flag; the boxes change here, when the draw is over.
    if (activAbility.special_GoldenBox) ActivateGoldenBox();
    if (helpUI) helpUI->SetActive(true);
    if (abilityUI) abilityUI->SetActive(false);
    if (infoPlayerHPUI) infoPlayerHPUI->UpdateMaxHP();
    PauseGame::ins->MuteSound(false);
    if (Camera* camera = Camera::main())
        if (auto* animator = camera->GetComponent<Animator>()) animator->SetTrigger("Play");
    StartRoutine(FlyIcons());
}

Routine AbilityManager::FlyIcons() {
    // Icons taken while this runs are not expected (the popup is gone), but the count is
    // read each step so none is skipped.
    for (size_t i = 0; i < flyIcoAbilities.size(); ++i) {
        // The wait comes before each icon, so the first appears after one interval and the third
        // after three. An empty entry still takes up its interval.
        co_await WaitForSeconds(IconInterval);
        if (FlyIcoAbility* icon = flyIcoAbilities[i].get()) icon->gameObject().SetActive(true);
    }
}

void AbilityManager::ActivateGoldenBox() {
    for (GoldBox* box : FindObjectsOfType<GoldBox>(true)) box->SetGold();
}

void AbilityManager::RewardCoins() {
    AmplitudeManager::Instance->ButtonCoinOfferAbility();
    // The ad may finish after this manager is gone, so the callback holds a Ref and tests it
    // instead of using a bare this. Coins are granted only from that callback, not on the press.
    Ref<AbilityManager> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->AddCoins();
        },
        Placements::CoinOfferAbility);
}

void AbilityManager::AddCoins() {
    if (coinsEffect) coinsEffect->Play();
    AmplitudeManager::Instance->RVCompletedCoinOfferAbility();
    // The coins go through the room when there is one and straight to GameData otherwise, never to
    // both.
    if (RoomControll* room = GameData::ins->roomControll.get()) {
        room->AddCoin(CoinOfferCoins);
    } else {
        GameData::ins->AddCoins(CoinOfferCoins);
    }
    // Comes after the coins are added, so the buttons are refreshed against the new total.
    for (const Ref<AbilityButton>& button : abilityButtons)
        if (button) button->UpdateBuyButton();
}
