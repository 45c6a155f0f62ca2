// Pictures painted in code (rounded panels, skin balls, icons) are made once a run and
// shared: the same key gives the same sprite, so a scene that is built again (every level
// load, every return to the lobby) finds its pictures ready instead of painting them anew.
// A key names everything the picture depends on; callers never change a shared picture's
// pixels. Main thread only, as every painter is.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Texture.h"

namespace PaintedSprites {

// The sprite made for `key`, painting it with `paint` the first time it is asked for. A
// painter that gives no sprite is asked again next time.
SpriteRef Get(const std::string& key, const std::function<SpriteRef()>& paint);

}  // namespace PaintedSprites
