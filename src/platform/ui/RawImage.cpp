/*
 * Draws a single quad whose texture coordinates come from uvRect.
 */
#include "platform/ui/RawImage.h"

void RawImage::PopulateMesh(std::vector<UIVertex>& out) {
    AddQuad(out, rectTransform().rect(), uvRect);
}
