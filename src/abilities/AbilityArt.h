// The pictures of the ability draw, drawn when first asked for and kept for the run: an
// icon for each ability kind, rounded panels and button faces at the size they are shown,
// and the small symbols of the popup (coin, video, check mark, pointing hand, glow).
#pragma once

#include "contracts/Ability.h"
#include "platform/core/Math.h"
#include "platform/ui/Texture.h"

namespace AbilityArt {

// A sword for Damage, a heart for Health, a winged boot for Speed, a ball for Shoot, a
// dash streak for Throw and a golden chest for Gold Box, in full colour with a dark outline.
SpriteRef Icon(Ability::Special special);

struct PanelLook {
    Color top = Color::White();
    Color bottom = Color::White();
    float radius = 24.f;
    Color border = Color(0.f, 0.f, 0.f, 0.f);
    float borderWidth = 0.f;
    // A darker band under the face, the edge of a pressable button.
    Color lip = Color(0.f, 0.f, 0.f, 0.f);
    float lipHeight = 0.f;
    // White laid over the upper half of the face, for a glossy look (0 to 1).
    float gloss = 0.f;
};
// A rounded rectangle of width x height pixels (kept within 4..2048): the border, the
// lip and the face with its top-to-bottom gradient.
SpriteRef Panel(int width, int height, const PanelLook& look);

// A gold coin.
SpriteRef Coin();
// A white disc with a play triangle cut out of it, for images to tint.
SpriteRef Video();
// A white check mark, for images to tint.
SpriteRef Check();
// A white pointing hand with a dark outline.
SpriteRef Hand();
// A soft white disc that fades to clear at its edge.
SpriteRef Glow();

}  // namespace AbilityArt
