// What the interface draws. Graphic is the base of images, raw textures and texts: a
// coloured rectangle that can take the pointer. Each graphic describes itself as data;
// a renderer walks UISystem::BuildDrawList and draws what it finds.
#pragma once

#include <vector>

#include "platform/anim/Tween.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

class Canvas;

// One corner of a triangle, in the rectangle's own space, with its texture coordinate.
struct UIVertex {
    Vector2 position{0.f};
    Vector2 uv{0.f};
};

class Graphic : public Component, public IAlphaTarget {
public:
    static constexpr uint8_t kMark = component_marks::kGraphic;
    Color color = Color::White();
    // False lets the pointer through this graphic to whatever lies below.
    bool raycastTarget = true;

    RectTransform& rectTransform();
    // The nearest canvas above (or on) this object; null when it is not under one.
    Canvas* canvas() const;
    // The colour as drawn: alpha multiplied by every CanvasGroup above.
    Color EffectiveColor() const;
    float EffectiveAlpha() const { return EffectiveColor().a; }

    // Fades move the colour's own alpha.
    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }

    // Whether a screen point falls on the graphic (its rectangle, by default).
    virtual bool RaycastHit(Vector2 screenPoint);
    // The triangles to draw (three vertices each) with the graphic's texture; appends to `out`.
    // The base graphic is its whole rectangle in one flat colour.
    virtual void PopulateMesh(std::vector<UIVertex>& out);

protected:
    static void AddQuad(std::vector<UIVertex>& out, const Rect& r, const Rect& uv);
};
