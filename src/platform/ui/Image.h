// Pictures: a sprite in a rectangle, whole or filled part-way (health bars, cool-down
// dials), optionally at the sprite's own proportions.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Texture.h"

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Values of Image::fillOrigin for each fill method.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
public:
    SpriteRef sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Where the fill starts: an OriginHorizontal, OriginVertical or Origin360 value.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Fits the sprite inside the rectangle at the sprite's own proportions.
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1 (not-a-number reads as 0): health bars pass raw ratios.
    void SetFillAmount(float value);

    // The part of the rectangle the picture occupies (the rectangle, unless preserveAspect).
    Rect DrawRect();
    void PopulateMesh(std::vector<UIVertex>& out) override;

private:
    void PopulateRadial(std::vector<UIVertex>& out, const Rect& r, const Rect& uv) const;
    float fillAmount_ = 1.f;
};
