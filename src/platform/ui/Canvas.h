// Canvases: the roots of the interface. A screen canvas covers the whole screen and
// scales its content from the reference resolution the interface was laid out for
// (1080 x 1920, portrait) to the actual screen. UISystem keeps every canvas laid out
// and gives a renderer (and the pointer hit test) the elements in drawing order.
#pragma once

#include <cstdint>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

class Graphic;

enum class RenderMode {
    // Drawn over the scene; world x and y of its elements are screen pixels.
    ScreenSpaceOverlay,
    // A rectangle placed in the 3D scene (labels over characters); it keeps the
    // transform its builder gives it and needs a camera to be hit by the pointer.
    WorldSpace,
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    static constexpr uint8_t kMark = component_marks::kCanvas;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.f, 1920.f};
    // 0 scales by the width alone, 1 by the height alone; in between a geometric blend,
    // so a screen twice as tall as the reference and as wide scales by sqrt(2) at 0.5.
    float matchWidthOrHeight = 0.5f;
    // The scale under ConstantPixelSize.
    float constantScaleFactor = 1.f;
    // Higher draws later (on top). Equal orders draw in hierarchy order.
    int sortingOrder = 0;
    // A canvas inside another canvas draws with its parent's order unless this is set.
    bool overrideSorting = false;

    // Interface pixels to screen pixels for a screen of the given size.
    static float ScaleFactorFor(Vector2 screenSize, Vector2 referenceResolution, float matchWidthOrHeight);
    // For the current Screen (1 for world-space and nested canvases, which take their parent's).
    float scaleFactor() const;

    // No canvas above it: it decides its own placement.
    bool isRootCanvas() const;
    // A root canvas, or a nested one with overrideSorting: it draws as a batch of its own.
    bool sortsItself() const { return overrideSorting || isRootCanvas(); }
    Canvas* rootCanvas();
    // The sorting order it draws with (its own, or the one of the canvas it draws within).
    int effectiveSortingOrder();
    RectTransform& rectTransform();

    // A root screen canvas covers the screen: centred on it, scaled by scaleFactor,
    // sized screen / scaleFactor. Does nothing when that already holds.
    void ApplyScreen();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    mutable bool warned_ = false;
};

// What a renderer draws, one entry per visible graphic, back to front.
struct UIDrawItem {
    Graphic* graphic = nullptr;
    // The canvas whose batch it belongs to (a root canvas or an overriding nested one).
    Canvas* canvas = nullptr;
    // The graphic's colour with its alpha multiplied by every CanvasGroup above it.
    Color color;
    // False under a CanvasGroup that lets the pointer through.
    bool blocksRaycasts = true;
    bool interactable = true;
};

class UISystem : public EngineSystem {
public:
    // The current engine's UI system (created on first use); null without an engine.
    static UISystem* Get();

    // Once a frame, after LateUpdate and the tweens, for drawing. Taps lay out before they
    // hit-test (Raycast), and an element's own queries lay out its chain, so nothing in
    // between reads a stale rectangle.
    int order() const override { return 500; }
    void LateUpdate(float) override { Layout(); }

    // Every canvas takes the screen and lays out its tree.
    void Layout();
    // Canvases in drawing order (sortingOrder, then hierarchy order).
    const std::vector<Canvas*>& SortedCanvases();
    // Back to front: canvas batches in drawing order, each depth first with later
    // siblings over earlier ones. Inactive objects and disabled graphics are left out.
    // Reuses its buffer: a steady interface allocates nothing. Call Layout() first if the
    // tree moved since the frame's layout.
    const std::vector<UIDrawItem>& BuildDrawList();
    // The top-most graphic that takes the pointer at a screen point: a raycast target,
    // on a screen canvas, not under a group that lets the pointer through.
    Graphic* Raycast(Vector2 screenPoint);

    const std::vector<Canvas*>& canvases() const { return canvases_; }
    void Register(Canvas* c);
    void Unregister(Canvas* c);

private:
    friend class RectTransform;
    void Walk(Transform& t, Canvas* batch, CanvasGroupState state, bool batchRoot);
    void FindRoots();
    // The root canvas above an element, if it is registered (enabled and live). Kept on the
    // element until the roots are looked for again: whatever could change the answer (a
    // canvas or element coming or going, a new parent anywhere) makes them be.
    Canvas* LiveRootOf(RectTransform& rt) const;

    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> roots_;  // registered root canvases, as of the last FindRoots
    bool rootsDirty_ = true;
    uint32_t rootsEpoch_ = 1;  // counts FindRoots; an element's kept root is from one of them
    // Elements changed since the last layout (moved from outside, new, re-parented, woken).
    std::vector<RectTransform*> dirty_;
    std::vector<Canvas*> sorted_;
    std::vector<UIDrawItem> drawList_;
};

// True when `a` comes before `b` in the hierarchy (scene order, then depth first).
bool HierarchyBefore(const Transform& a, const Transform& b);
