#include "abilities/FlyIcoAbility.h"

#include "abilities/AbilityManager.h"
#include "contracts/ActivAbility.h"
#include "core/GameData.h"
#include "platform/ui/Image.h"

void FlyIcoAbility::UpdateIco(const Ability& ability) {
    _ability = ability;
    if (imgIco)
        if (const auto* manager = dynamic_cast<const AbilityManager*>(GameData::ins->ability.get()))
            imgIco->sprite = manager->GetIcoAbility(ability.special);
    const bool active =
        ability.special == Ability::Special::Shoot || ability.special == Ability::Special::Throw;
    target = active ? buttonPosition : monsterPosition;
}

void FlyIcoAbility::Update() {
    // With nowhere to go it arrives where it is. Only the screen plane counts: a place that
    // follows the monster carries its depth in z.
    const Vector3 from = transform().position();
    Vector3 to = target ? target->transform().position() : from;
    to.z = from.z;
    const Vector3 next = VecMath::MoveTowards(from, to, speed * Time::deltaTime());
    transform().SetPosition(next);
    if (VecMath::Distance(next, to) >= ArriveDistance) return;
    if (IAbilityManager* manager = GameData::ins->ability.get())
        if (IAbilityControll* controls = manager->abilityControll.get()) controls->Activate(_ability);
    gameObject().SetActive(false);
}
