// The level's in-level ability controls as the room controller and the flying icons of
// the draw see them: an arriving icon switches its ability on, the won room switches the
// buttons off.
#pragma once

#include "contracts/Ability.h"
#include "platform/core/Core.h"

class IAbilityControll : public Component {
public:
    virtual void Activate(const Ability& _ability) = 0;
    virtual void Deactivate() = 0;
};
