// The icon of a taken ability: once play continues it flies to the monster or to the
// in-level ability button and switches the ability on there.
#pragma once

#include "contracts/Ability.h"
#include "platform/core/Core.h"

class Image;

class FlyIcoAbility : public Component {
public:
    Ref<Image> imgIco;
    // The in-level ability button (Shoot, Throw) and the monster (the passive kinds).
    Ref<GameObject> buttonPosition;
    Ref<GameObject> monsterPosition;
    Ref<GameObject> target;
    // Screen pixels per second.
    float speed = 200.f;
    Ability _ability;

    // Closer than this to the target, in screen pixels, it has arrived.
    static constexpr float ArriveDistance = 1.f;

    void UpdateIco(const Ability& ability);
    void Update() override;
};
