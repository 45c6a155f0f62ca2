// Where an interface element sits inside its parent's rectangle: anchors, pivot,
// anchored position and size. It lives beside the object's Transform, which stays the
// one hierarchy (parent, children, sibling order, scale, rotation): a RectTransform
// keeps its Transform's local x and y in step with its anchored position, so under a
// screen canvas world x and y are screen pixels.
//
// The anchored position is the truth. A position written straight into the Transform
// (SetPosition, SetParent keeping the world place) is taken over as a new anchored
// position the next time the RectTransform is read or laid out; a parent that is
// resized moves its children with their anchors. Sizes are never cached: `rect()` is
// computed from the parent chain when asked.
#pragma once

#include <cstdint>

#include <array>

#include "platform/anim/Tween.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Rect.h"

class Canvas;
class UISystem;

class RectTransform : public Component, public IAnchoredPositionTarget, public TransformObserver {
public:
    static constexpr uint8_t kMark = component_marks::kLayoutElement;
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // The object's RectTransform, added when it has none (interface objects get one on demand).
    static RectTransform* Of(GameObject& obj);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // New anchors with the rectangle staying where it is, at the size it has.
    void SetAnchorsKeepPlace(Vector2 min, Vector2 max);

    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);

    // The pivot's offset from the anchors' reference point (the point between the
    // anchors chosen by the pivot).
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& v) override;
    // What Tween::AnchorPos moves.
    Vector2 GetAnchoredPosition() const override { return anchoredPosition(); }

    // Size beyond what the anchors span: the size itself when the anchors meet.
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    Vector3 localScale() const;
    void SetLocalScale(const Vector3& s);

    // The rectangle in its own space, relative to the pivot.
    Rect rect() const;
    Vector2 size() const;

    // Corners in world space (screen pixels under a screen canvas): lower-left,
    // upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetWorldCorners();
    // The screen pixels the rectangle covers (its bounds, when it is rotated).
    Rect ScreenRect();
    // Whether the screen point falls on the rectangle, rotation and scale included.
    bool RectangleContainsScreenPoint(Vector2 screenPoint);
    // The screen point in the rectangle's own space; false when the rectangle is seen edge-on.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local);

    // The parent's RectTransform, when the parent has one.
    RectTransform* parentRectTransform() const;

    // Lays out this element and every element below it.
    void LayoutSubtree();

    // Awake, it watches its Transform: a position written there, a new parent or a new
    // element puts it on the interface's list to lay out, so a frame where nothing moved
    // lays out nothing.
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void TransformChanged(Transform& t, unsigned what) override;
    // Lays out the chain from the topmost RectTransform down to this one (a root
    // canvas first takes the screen), so world positions read afterwards are current.
    void LayoutChain();

private:
    bool CheckFinite(const char* field, Vector2 v) const;
    Rect ParentRect() const;
    Vector2 ReferencePoint(const Rect& parentRect) const;
    void Absorb() const;
    void Push();
    void Push(const Rect& parentRect);
    void LayoutChildren();
    void LayoutChildrenIn(const Rect& own);
    void LayoutIn(const Rect& parentRect);
    void AfterRectChange();
    // Queued for the next layout. Moved from outside only (`keepChildren`), its children
    // are still laid out for its rectangle and are left alone if that stays the same.
    void QueueLayout(bool keepChildren = false);
    static RectTransform* ElementOf(GameObject& obj);
    // Children that cached their parent's rectangle look it up again.
    static void ForgetParentOfChildren(Transform& t);

    friend class UISystem;
    friend class Canvas;
    UISystem* ui_ = nullptr;    // set while it watches its Transform
    Canvas* canvas_ = nullptr;  // the canvas on the same object, if any
    bool layoutQueued_ = false;
    bool pushing_ = false;  // the change to the Transform is its own layout
    mutable bool parentKnown_ = false;
    mutable RectTransform* parentRect_ = nullptr;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.f, 100.f};
    // Mutable because reading may take over a position written into the Transform.
    mutable Vector2 anchoredPosition_{0.f, 0.f};
    mutable Vector2 pushed_{0.f, 0.f};  // local x, y last written or taken over
    mutable Rect usedParentRect_{};     // the parent rectangle `pushed_` was laid out in
    mutable const Transform* usedParent_ = nullptr;
    mutable bool placed_ = false;  // false until the first layout
    // The rectangle its children were last all laid out in. Each child queues itself when it
    // is moved, enabled or re-parented, so while this holds, a layout of this element that
    // hands them the same rectangle has nothing to do below it.
    Rect childRect_{};
    bool childrenTrusted_ = false;
    // The live root canvas above, as the UI system last found it (see LiveRootOf).
    Canvas* liveRoot_ = nullptr;
    uint32_t liveRootEpoch_ = 0;
    bool LaidOutIn(const Rect& parentRect) const;
};
