// Pictures over the opponents, drawn at start-up: the boss's fear face and the
// defender's warning sign. Shared by every copy for the engine's lifetime.
#pragma once

#include "platform/ui/Texture.h"

namespace DrawnIcons {
// A yellow face with wide eyes, raised brows, an open mouth and a drop of sweat.
const TextureHandle& FearFace();
// A yellow warning triangle with a dark rim and an exclamation mark.
const TextureHandle& WarningSign();
}  // namespace DrawnIcons
