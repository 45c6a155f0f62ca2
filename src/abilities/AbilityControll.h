// The level's in-level ability controls: the Shoot and Throw buttons with their range ring,
// and the badges of the passive abilities. An arriving icon of the draw switches its
// ability's control on; the won room hides both buttons.
#pragma once

#include "contracts/AbilityControll.h"

class AbilityControll : public IAbilityControll {
public:
    // Scene data: the two buttons' objects and the badges, all hidden in the scene.
    Ref<GameObject> buttonBall;
    Ref<GameObject> buttonThrow;
    Ref<GameObject> PasiveAbility_Damage;
    Ref<GameObject> PasiveAbility_Health;
    Ref<GameObject> PasiveAbility_Speed;
    Ref<GameObject> PasiveAbility_GoldBox;

    // Shoot and Throw show the monster's range ring and their button; a passive kind shows
    // its badge in first place among its siblings, so the newest badge comes first.
    void Activate(const Ability& _ability) override;
    // Hides both buttons.
    void Deactivate() override;

private:
    void ShowButton(const Ref<GameObject>& button, const char* what);
    void ShowBadge(const Ref<GameObject>& badge, const char* what);
};
