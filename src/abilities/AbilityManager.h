// The ability draw before a level: which set of abilities the popup offers, what the
// monster took, and when play continues into the level. One manager per level scene; it
// registers itself with the game controller, and the popup's buttons reach it there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/Ability.h"
#include "contracts/ActivAbility.h"
#include "platform/ui/Texture.h"

class AbilityButton;
class FlyIcoAbility;
class InfoPlayerHPUI;
class ICoinsEffect;

// The display name of an ability in the current language, or empty text for a name
// that is not one of the six (the localisation helper's translation).
std::string AbilityNameTranslation(const std::string& name);
// The name an ability of that kind goes by ("Gold Box", "Damage", ...; empty for None).
std::string AbilityKindName(Ability::Special special);
// The font the ability names are written in for the current language.
std::string AbilityNameFont();

class AbilityManager : public IAbilityManager {
public:
    // The coins the coin offer pays for a watched video.
    static constexpr int32_t CoinOfferCoins = 500;
    // Abilities taken before play continues by itself.
    static constexpr int32_t MaxAbilities = 3;
    // From the third ability taken to play continuing, so its mark is seen.
    static constexpr float ContinueDelay = 0.8f;
    // Between the flying icons of the taken abilities.
    static constexpr float IconInterval = 0.2f;

    // Scene data.
    std::vector<KitAbility> abilitiesRound;
    KitAbility abilitiesSpecial;
    Ref<GameObject> buttonContinue;
    Ref<GameObject> abilityUI;
    Ref<GameObject> helpUI;
    std::vector<Ref<AbilityButton>> abilityButtons;
    std::vector<IcoAbility> icoAbilities;
    Ref<InfoPlayerHPUI> infoPlayerHPUI;
    Ref<ICoinsEffect> coinsEffect;
    // The icons of the taken abilities, in the order taken.
    std::vector<Ref<FlyIcoAbility>> flyIcoAbilities;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowAbilitiesPopup();

    // The icon of the first catalogue entry of that kind; for None (or a kind the
    // catalogue lacks) the first entry's icon.
    SpriteRef GetIcoAbility(Ability::Special _special) const;
    // Catalogue entry `num`; out of range gives nothing (no icon, empty name, None).
    SpriteRef GetIcoAbility(int32_t num) const;
    std::string GetNameAbility(int32_t num) const;
    Ability::Special GetSpecialAbility(int32_t num) const;
    // The catalogue entry a kind is shown with, or -1 when the catalogue has none.
    int32_t CatalogueIndex(Ability::Special _special) const;
    int32_t CountAbility() const { return static_cast<int32_t>(icoAbilities.size()); }

    void UseAbility(const Ability& ability);
    // The continue control: reports it and leaves the popup for the tap-to-start overlay.
    void Continue();
    // Play continues into the level with what was taken (once a level).
    void ContinueGame();
    // Only sets isActive; a scene control or animation invokes it.
    void ActivateAbility() { isActive = true; }
    // The coin offer: a rewarded video for CoinOfferCoins coins.
    void RewardCoins();
    void AddCoins();
    void ActivateGoldenBox();

    // Whether play has continued into the level.
    bool continued() const { return continued_; }

private:
    const KitAbility* ChooseSet() const;
    Routine ContinueLater();
    Routine FlyIcons();
    bool continued_ = false;
};
