#include "platform/ui/Image.h"

#include <cmath>

void Image::SetFillAmount(float value) {
    fillAmount_ = std::isnan(value) ? 0.f : Mathf::Clamp01(value);
}

Rect Image::DrawRect() {
    RectTransform& rt = rectTransform();
    Rect r = rt.rect();
    if (!preserveAspect || !sprite) return r;
    const Vector2 natural = sprite->size();
    if (natural.x <= 0.f || natural.y <= 0.f || r.width <= 0.f || r.height <= 0.f) return r;
    const float spriteAspect = natural.x / natural.y;
    const float rectAspect = r.width / r.height;
    const Vector2 pivot = rt.pivot();
    // The spare room is shared out by the pivot, so a picture pinned at a corner stays there.
    if (spriteAspect > rectAspect) {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::PopulateMesh(std::vector<UIVertex>& out) {
    const Rect r = DrawRect();
    const Rect uv = sprite ? sprite->uvRect() : Rect{0.f, 0.f, 1.f, 1.f};
    if (type == ImageType::Simple) {
        AddQuad(out, r, uv);
        return;
    }
    const float f = fillAmount_;
    if (f <= 0.f) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            Rect part = r, partUv = uv;
            part.width = r.width * f;
            partUv.width = uv.width * f;
            if (fillOrigin == static_cast<int>(OriginHorizontal::Right)) {
                part.x = r.xMax() - part.width;
                partUv.x = uv.xMax() - partUv.width;
            }
            AddQuad(out, part, partUv);
            return;
        }
        case FillMethod::Vertical: {
            Rect part = r, partUv = uv;
            part.height = r.height * f;
            partUv.height = uv.height * f;
            if (fillOrigin == static_cast<int>(OriginVertical::Top)) {
                part.y = r.yMax() - part.height;
                partUv.y = uv.yMax() - partUv.height;
            }
            AddQuad(out, part, partUv);
            return;
        }
        case FillMethod::Radial360:
            PopulateRadial(out, r, uv);
            return;
    }
}

// A fan around the centre. Angles are taken in the rectangle's own 0..1 proportions,
// so a quarter fill covers a quarter of any rectangle, as it does a square.
void Image::PopulateRadial(std::vector<UIVertex>& out, const Rect& r, const Rect& uv) const {
    const float startDeg[4] = {-90.f, 0.f, 90.f, 180.f};  // Bottom, Right, Top, Left
    const float start = startDeg[static_cast<unsigned>(fillOrigin) % 4u];
    const float sweep = fillAmount_ * 360.f;
    const float dir = fillClockwise ? -1.f : 1.f;
    auto at = [&](float deg) {
        const float a = deg * Mathf::Deg2Rad;
        const float c = std::cos(a), s = std::sin(a);
        const float k = 1.f / std::max(std::fabs(c), std::fabs(s));  // out to the square's edge
        const Vector2 n(c * k, s * k);                               // in [-1, 1]^2
        return UIVertex{r.center() + n * r.size() * 0.5f, uv.center() + n * uv.size() * 0.5f};
    };
    const UIVertex centre{r.center(), uv.center()};
    // Corners sit at 45 + 90k degrees; the first one the sweep meets is `first` degrees on.
    const float towardCorner = dir > 0.f ? 45.f - start : start - 45.f;
    float first = std::fmod(towardCorner + 3600.f, 90.f);
    if (first <= 0.f) first += 90.f;
    UIVertex prev = at(start);
    for (float travelled = first; travelled < sweep; travelled += 90.f) {
        const UIVertex corner = at(start + dir * travelled);
        out.insert(out.end(), {centre, prev, corner});
        prev = corner;
    }
    out.insert(out.end(), {centre, prev, at(start + dir * sweep)});
}
