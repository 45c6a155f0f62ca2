#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"

namespace {
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
Vector2 XY(const Vector3& v) {
    return {v.x, v.y};
}
}  // namespace

RectTransform* RectTransform::ElementOf(GameObject& obj) {
    return static_cast<RectTransform*>(obj.layoutElement());
}

RectTransform* RectTransform::Of(GameObject& obj) {
    if (auto* rt = ElementOf(obj)) return rt;
    return obj.AddComponent<RectTransform>();
}

void RectTransform::ForgetParentOfChildren(Transform& t) {
    for (Transform* child : t.children())
        if (RectTransform* rt = ElementOf(child->gameObject())) rt->parentKnown_ = false;
}

void RectTransform::Awake() {
    GameObject& obj = gameObject();
    if (!canvas_) canvas_ = obj.GetMarked<Canvas>();
    ui_ = UISystem::Get();
    // Only a new parent or a position written from outside matter to the layout (see
    // TransformChanged); turns and moves of the object or its parents are not told.
    transform().AddObserver(this, TransformObserver::kReparented | TransformObserver::kPlaced);
    parentKnown_ = false;
    ForgetParentOfChildren(transform());
    if (ui_) ui_->rootsDirty_ = true;
}

void RectTransform::OnEnable() {
    // Back in an active tree (or new): laid out at the next layout.
    QueueLayout();
}

void RectTransform::OnDestroy() {
    transform().RemoveObserver(this);
    if (ui_) {
        if (layoutQueued_) std::erase(ui_->dirty_, this);
        ui_->rootsDirty_ = true;
    }
    layoutQueued_ = false;
    ui_ = nullptr;
    ForgetParentOfChildren(transform());
}

void RectTransform::TransformChanged(Transform&, unsigned what) {
    const bool own = (what & TransformObserver::kOwn) != 0;
    if (own && (what & TransformObserver::kReparented)) parentKnown_ = false;
    if (what & TransformObserver::kReparented) {
        // A canvas below may have become a root, or stopped being one.
        if (ui_) ui_->rootsDirty_ = true;
        if (own) QueueLayout();
        return;
    }
    // A position written into the Transform from outside is taken over at the next layout;
    // with no rectangle above it (a world-space canvas carried about) there is nothing to lay
    // out: its anchored position is its local one, read when asked.
    if (own && (what & TransformObserver::kPlaced) && !pushing_ && parentRectTransform())
        QueueLayout(/*keepChildren=*/true);
}

void RectTransform::QueueLayout(bool keepChildren) {
    if (!keepChildren) childrenTrusted_ = false;
    if (layoutQueued_ || !ui_) return;
    layoutQueued_ = true;
    ui_->dirty_.push_back(this);
}

bool RectTransform::CheckFinite(const char* field, Vector2 v) const {
    if (Finite(v)) return true;
    Debug::LogError(std::string("RectTransform of \"") + name() + "\": " + field + " (" +
                    std::to_string(v.x) + ", " + std::to_string(v.y) +
                    ") is not a number; the value is ignored");
    return false;
}

RectTransform* RectTransform::parentRectTransform() const {
    // Cached only while watching the Transform, which says when the parent changes.
    if (ui_ && parentKnown_) return parentRect_;
    Transform* p = transform().parent();
    RectTransform* found = p ? ElementOf(p->gameObject()) : nullptr;
    if (ui_) {
        parentRect_ = found;
        parentKnown_ = true;
    }
    return found;
}

Rect RectTransform::ParentRect() const {
    RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

Vector2 RectTransform::size() const {
    RectTransform* p = parentRectTransform();
    Vector2 parentSize = p ? p->size() : Vector2(0.f);
    return (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::ReferencePoint(const Rect& parentRect) const {
    Vector2 between = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parentRect.min() + between * parentRect.size();
}

// Takes over a local position that someone wrote into the Transform since the last layout.
void RectTransform::Absorb() const {
    const Transform& t = transform();
    const Vector2 local = XY(t.localPosition());
    if (!placed_) {
        // A new element under another rectangle starts at anchored position (0, 0). With no
        // rectangle above (a world-space canvas on a character), the place its builder gave
        // the Transform is kept.
        if (!parentRectTransform()) anchoredPosition_ = local;
        return;
    }
    if (t.parent() != usedParent_) {
        // Re-parented. SetParent(p, false) leaves the local position alone: the element keeps its
        // anchored position in the new parent. SetParent(p, true) moved it to keep its world place:
        // that place becomes the anchored position.
        const Rect pr = ParentRect();
        if (local != pushed_) {
            anchoredPosition_ = local - ReferencePoint(pr);
            pushed_ = local;
        }
        usedParent_ = t.parent();
        usedParentRect_ = pr;
        return;
    }
    if (local != pushed_) {
        anchoredPosition_ = local - ReferencePoint(usedParentRect_);
        pushed_ = local;
    }
}

void RectTransform::Push() {
    Push(ParentRect());
}

void RectTransform::Push(const Rect& pr) {
    Transform& t = transform();
    const Vector2 target = ReferencePoint(pr) + anchoredPosition_;
    const Vector3 local = t.localPosition();
    if (local.x != target.x || local.y != target.y) {
        pushing_ = true;
        t.SetLocalPosition({target.x, target.y, local.z});
        pushing_ = false;
    }
    pushed_ = target;
    usedParentRect_ = pr;
    usedParent_ = t.parent();
    placed_ = true;
}

void RectTransform::LayoutChildren() {
    LayoutChildrenIn(rect());
}

void RectTransform::LayoutChildrenIn(const Rect& own) {
    for (Transform* child : transform().children())
        if (auto* rt = ElementOf(child->gameObject()); rt && !rt->LaidOutIn(own)) rt->LayoutIn(own);
    // Without the UI system to queue them, moved children are found only by this walk.
    childRect_ = own;
    childrenTrusted_ = ui_ != nullptr;
}

// Laid out last in this same rectangle of the same parent, and not moved from outside since:
// the layout would put it, and everything below it, where it already is. (Whatever changes an
// element's own rectangle lays out its children at once, or queues it.)
bool RectTransform::LaidOutIn(const Rect& parentRect) const {
    const Transform& t = transform();
    return placed_ && usedParent_ == t.parent() && usedParentRect_ == parentRect &&
           XY(t.localPosition()) == pushed_;
}

// The parent's rectangle is handed down, so a whole tree is laid out without walking
// back up the chain for every element.
void RectTransform::LayoutIn(const Rect& parentRect) {
    Absorb();
    Push(parentRect);
    const Vector2 s = (anchorMax_ - anchorMin_) * parentRect.size() + sizeDelta_;
    const Rect own{-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
    // An element moved by the game (an edge arrow, a bar) keeps its size: its children
    // are where they were in it.
    if (!childrenTrusted_ || !(own == childRect_)) LayoutChildrenIn(own);
}

void RectTransform::LayoutSubtree() {
    LayoutIn(ParentRect());
}

void RectTransform::LayoutChain() {
    if (RectTransform* p = parentRectTransform()) p->LayoutChain();
    if (Canvas* c = canvas_ ? canvas_ : gameObject().GetMarked<Canvas>()) c->ApplyScreen();
    Absorb();
    Push();
}

void RectTransform::AfterRectChange() {
    Push();
    LayoutChildren();
}

Vector2 RectTransform::anchoredPosition() const {
    Absorb();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
    if (!CheckFinite("anchoredPosition", v)) return;
    Absorb();
    anchoredPosition_ = v;
    Push();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (!CheckFinite("anchorMin", min) || !CheckFinite("anchorMax", max)) return;
    Absorb();
    anchorMin_ = min;
    anchorMax_ = max;
    AfterRectChange();
}

void RectTransform::SetAnchorsKeepPlace(Vector2 min, Vector2 max) {
    if (!CheckFinite("anchorMin", min) || !CheckFinite("anchorMax", max)) return;
    Absorb();
    const Rect pr = ParentRect();
    const Vector2 keepSize = size();
    const Vector2 keepLocal = ReferencePoint(pr) + anchoredPosition_;
    anchorMin_ = min;
    anchorMax_ = max;
    sizeDelta_ = keepSize - (max - min) * pr.size();
    anchoredPosition_ = keepLocal - ReferencePoint(pr);
    AfterRectChange();
}

void RectTransform::SetPivot(Vector2 v) {
    if (!CheckFinite("pivot", v)) return;
    Absorb();
    pivot_ = v;
    AfterRectChange();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (!CheckFinite("sizeDelta", v)) return;
    Absorb();
    sizeDelta_ = v;
    AfterRectChange();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    const int i = static_cast<int>(axis);
    RectTransform* p = parentRectTransform();
    const Vector2 parentSize = p ? p->size() : Vector2(0.f);
    Vector2 delta = sizeDelta_;
    delta[i] = s - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (Vector2(1.f) - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    if (!CheckFinite("offsetMin", v)) return;
    Absorb();
    const Vector2 shift = v - (anchoredPosition_ - sizeDelta_ * pivot_);
    sizeDelta_ -= shift;
    anchoredPosition_ += shift * (Vector2(1.f) - pivot_);
    AfterRectChange();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    if (!CheckFinite("offsetMax", v)) return;
    Absorb();
    const Vector2 shift = v - (anchoredPosition_ + sizeDelta_ * (Vector2(1.f) - pivot_));
    sizeDelta_ += shift;
    anchoredPosition_ += shift * pivot_;
    AfterRectChange();
}

Vector3 RectTransform::localScale() const {
    return transform().localScale();
}
void RectTransform::SetLocalScale(const Vector3& s) {
    transform().SetLocalScale(s);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
    LayoutChain();
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.xMin(), r.yMin(), 0.f}), t.TransformPoint({r.xMin(), r.yMax(), 0.f}),
            t.TransformPoint({r.xMax(), r.yMax(), 0.f}), t.TransformPoint({r.xMax(), r.yMin(), 0.f})};
}

Rect RectTransform::ScreenRect() {
    const auto corners = GetWorldCorners();
    float xmin = corners[0].x, xmax = corners[0].x, ymin = corners[0].y, ymax = corners[0].y;
    for (const Vector3& c : corners) {
        xmin = std::min(xmin, c.x);
        xmax = std::max(xmax, c.x);
        ymin = std::min(ymin, c.y);
        ymax = std::max(ymax, c.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) {
    LayoutChain();
    const Transform& t = transform();
    // A screen canvas is looked at straight along z: intersect that line with the rectangle's plane.
    const Vector3 origin = t.position();
    const Vector3 normal = t.rotation() * Vec3::forward;
    if (std::fabs(normal.z) < 1e-6f) return false;
    const Vector3 onLine(screenPoint.x, screenPoint.y, 0.f);
    const float z = glm::dot(origin - onLine, normal) / normal.z;
    const Vector3 hit(screenPoint.x, screenPoint.y, z);
    const Vector3 p = t.InverseTransformPoint(hit);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = {p.x, p.y};
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(Vector2 screenPoint) {
    const Vector3 s = transform().lossyScale();
    if (s.x == 0.f || s.y == 0.f) return false;  // shrunk to nothing
    Vector2 local;
    if (!ScreenPointToLocalPoint(screenPoint, local)) return false;
    return rect().Contains(local);
}
