// A texture shown as it is: a video frame, a render surface.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Texture.h"

// Shows the `uvRect` part of the texture (0..1 texture coordinates) over the whole rectangle.
class RawImage : public Graphic {
public:
    TextureHandle texture;
    Rect uvRect{0.f, 0.f, 1.f, 1.f};
    void PopulateMesh(std::vector<UIVertex>& out) override;
};
