/*
 * Gives interface elements their default behaviour: a hit test and a two-triangle mesh that both
 * cover the whole rectangle, and a colour faded by the groups above.
 */
#include "platform/ui/Graphic.h"

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

// ---------------------------------------------------------------- Graphic

RectTransform& Graphic::rectTransform() {
    return *RectTransform::Of(gameObject());
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

Color Graphic::EffectiveColor() const {
    Color c = color;
    // Works on a copy, so the graphic's own alpha stays as set: 0.8 under a group at 0.5 is drawn
    // at 0.4.
    c.a *= CanvasGroup::StateAt(gameObject()).alpha;
    return c;
}

bool Graphic::RaycastHit(Vector2 screenPoint) {
    return rectTransform().RectangleContainsScreenPoint(screenPoint);
}

void Graphic::AddQuad(std::vector<UIVertex>& out, const Rect& r, const Rect& uv) {
    const UIVertex bl{{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}};
    const UIVertex tl{{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}};
    const UIVertex tr{{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}};
    const UIVertex br{{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}};
    // Both triangles share the bl-tr diagonal and wind the same way, clockwise with y up.
    out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

void Graphic::PopulateMesh(std::vector<UIVertex>& out) {
    AddQuad(out, rectTransform().rect(), {0.f, 0.f, 1.f, 1.f});
}
