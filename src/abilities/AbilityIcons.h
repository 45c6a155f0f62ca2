// The pictures of the abilities, drawn at start-up rather than loaded: a ball for Shoot, a
// dash streak for Throw, a sword for Damage, a heart for Health, a lightning bolt for Speed
// and a gold box for Gold Box. Each is a full-colour picture on clear (an image shows it
// with a white colour), the same on every run, made once per engine.
#pragma once

#include "contracts/Ability.h"
#include "platform/ui/Texture.h"

namespace AbilityIcons {

constexpr int IconSize = 96;

// The picture of a kind; None has an empty clear one.
SpriteRef Icon(Ability::Special special);
// The colour that stands for the kind behind its picture (button faces, badge discs).
Color Tint(Ability::Special special);

}  // namespace AbilityIcons
