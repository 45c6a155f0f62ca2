/*
 * Switches on the level control that matches an ability's kind. Activate sends Shoot and Throw to
 * ShowButton and the passive kinds to ShowBadge, while None does nothing. Missing scene objects
 * are logged as warnings rather than stopping the game.
 */
#include "abilities/AbilityControll.h"

#include "level/Room.h"

void AbilityControll::Activate(const Ability& _ability) {
    switch (_ability.special) {
        case Ability::Special::Shoot:
            ShowButton(buttonBall, "Shoot");
            break;
        case Ability::Special::Throw:
            ShowButton(buttonThrow, "Throw");
            break;
        case Ability::Special::Damage:
            ShowBadge(PasiveAbility_Damage, "Damage");
            break;
        case Ability::Special::Health:
            ShowBadge(PasiveAbility_Health, "Health");
            break;
        case Ability::Special::Speed:
            ShowBadge(PasiveAbility_Speed, "Speed");
            break;
        case Ability::Special::GoldBox:
            ShowBadge(PasiveAbility_GoldBox, "GoldBox");
            break;
        case Ability::Special::None:
            break;
    }
}

// Leaves the badges as they are. ShowButton checks isWinOver, so later arrivals cannot undo this
// once the win is flagged.
void AbilityControll::Deactivate() {
    if (buttonBall) buttonBall->SetActive(false);
    if (buttonThrow) buttonThrow->SetActive(false);
}

void AbilityControll::ShowButton(const Ref<GameObject>& button, const char* what) {
    // An icon that lands after the win must not bring back what the win put away.
    if (RoomControll* room = Room(); room && room->isWinOver) return;
    // The ring and the button are handled separately, so a missing ring still lets the button
    // appear.
    if (Player* monster = LevelPlayer(); monster && monster->radiusVisible) {
        monster->radiusVisible->SetActive(true);
    } else {
        Debug::LogWarning(std::string("AbilityControll: no range ring to show for ") + what);
    }
    if (button) {
        button->SetActive(true);
    } else {
        Debug::LogWarning(std::string("AbilityControll: no ") + what + " button in the scene");
    }
}

// Has no win check, unlike ShowButton, so a badge arriving after the win still shows.
void AbilityControll::ShowBadge(const Ref<GameObject>& badge, const char* what) {
    if (!badge) {
        Debug::LogWarning(std::string("AbilityControll: no ") + what + " badge in the scene");
        return;
    }
    badge->SetActive(true);
    badge->transform().SetAsFirstSibling();
}
