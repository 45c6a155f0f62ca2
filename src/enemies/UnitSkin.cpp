/*
 * Checks a skin number against the list, then repaints the shared material with a generated
 * texture; the random draw ends in the same path.
 */
#include "enemies/UnitSkin.h"

#include "platform/render/TextureGenerator.h"

void UnitSkin::UpdateSkin(int32_t _numSkin) {
    if (_numSkin < 0 || _numSkin >= static_cast<int32_t>(skins.size())) {
        Debug::LogWarning("UnitSkin \"" + name() + "\": no skin " + std::to_string(_numSkin) + " among " +
                          std::to_string(skins.size()) + "; the model keeps its look");
        return;
    }
    // Recorded before the material check, so numSkin can name a skin even when there was no
    // material to paint.
    numSkin = _numSkin;
    if (!skinMaterial) return;
    const SkinLook& look = skins[static_cast<size_t>(_numSkin)];
    // The texture carries the colour; the material stays white so it does not tint it twice.
    skinMaterial->SetColor(Color::White());
    skinMaterial->SetMainTexture(TextureGenerator::Skin(look.pattern, look.color));
}

void UnitSkin::UpdateRundomSkin() {
    if (skins.empty()) {
        Debug::LogWarning("UnitSkin \"" + name() + "\": no skins to draw from");
        return;
    }
    // An empty list was turned away above because it has no number to draw.
    UpdateSkin(Random::Range(0, static_cast<int>(skins.size())));
}
