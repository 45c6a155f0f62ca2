// The debrief's pictures, painted at start-up of each picture and kept for the run: a
// monster in one of its skins (its shape by monster number, its colour and pattern from
// the skin), the coin, and the sound and vibration switches in their two states.
#pragma once

#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/Texture.h"

namespace DebriefArt {

enum class Icon { SoundOn, SoundOff, VibrationOn, VibrationOff };

// Monster `monster` seen from the front, on a clear square of size x size pixels. Monsters
// 0 to 6 each have their own features (antennae, legs, a stem, a fin, one eye, horns, wings);
// others have the plain body. An unknown pattern name paints the plain skin.
TextureHandle MonsterPortrait(int monster, std::string_view pattern, const Color& color, int size = 256);
TextureHandle Coin(int size = 128);
// White pictures (the "off" states with a red mark) on clear, for images on dark buttons.
TextureHandle IconPicture(Icon icon, int size = 128);
// A white rectangle of width x height interface units with round corners of `radius`, for an
// image of that size to tint: one picture instead of a patchwork, painted at half the units
// (the 540-pixel-wide phone the interface is scaled to shows it at its own size).
TextureHandle RoundedBox(int width, int height, int radius);

}  // namespace DebriefArt
