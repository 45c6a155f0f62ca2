#include "platform/ui/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Screen.h"

// ---------------------------------------------------------------- Canvas

float Canvas::ScaleFactorFor(Vector2 screen, Vector2 reference, float match) {
    if (!(reference.x > 0.f) || !(reference.y > 0.f) || !(screen.x > 0.f) || !(screen.y > 0.f)) return 1.f;
    if (!std::isfinite(match)) match = 0.5f;
    match = Mathf::Clamp01(match);
    // Blending the logarithms keeps the blend symmetric: a screen twice as wide and half
    // as tall as the reference scales by 1 at 0.5, not by 1.25.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const {
    if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return 1.f;
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) {
        if (constantScaleFactor > 0.f && std::isfinite(constantScaleFactor)) return constantScaleFactor;
        if (!warned_) {
            warned_ = true;
            Debug::LogError("Canvas \"" + name() + "\": constantScaleFactor " +
                            std::to_string(constantScaleFactor) +
                            " is not a positive number; drawing at scale 1");
        }
        return 1.f;
    }
    if (!(referenceResolution.x > 0.f) || !(referenceResolution.y > 0.f) ||
        !std::isfinite(referenceResolution.x) || !std::isfinite(referenceResolution.y)) {
        if (!warned_) {
            warned_ = true;
            Debug::LogError("Canvas \"" + name() + "\": referenceResolution " +
                            std::to_string(referenceResolution.x) + " x " +
                            std::to_string(referenceResolution.y) +
                            " is not a positive size; drawing at scale 1");
        }
        return 1.f;
    }
    return ScaleFactorFor({static_cast<float>(Screen::width), static_cast<float>(Screen::height)},
                          referenceResolution, matchWidthOrHeight);
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetMarked<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetMarked<Canvas>()) root = c;
    return root;
}

int Canvas::effectiveSortingOrder() {
    if (sortsItself()) return sortingOrder;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetMarked<Canvas>())
            if (c->sortsItself()) return c->sortingOrder;
    return sortingOrder;
}

RectTransform& Canvas::rectTransform() {
    return *RectTransform::Of(gameObject());
}

void Canvas::ApplyScreen() {
    if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
    const float s = scaleFactor();
    const Vector2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    const Vector2 centre = screen * 0.5f;
    const Vector2 size = screen / s;
    RectTransform& rt = rectTransform();
    Transform& t = transform();
    if (t.localScale() != Vector3(s, s, s)) t.SetLocalScale({s, s, s});
    if (rt.pivot() != Vector2(0.5f)) rt.SetPivot(Vector2(0.5f));
    if (rt.anchoredPosition() != centre) rt.SetAnchoredPosition(centre);
    if (rt.sizeDelta() != size) rt.SetSizeDelta(size);
}

void Canvas::Awake() {
    RectTransform::Of(gameObject())->canvas_ = this;
}

void Canvas::OnEnable() {
    if (UISystem* ui = UISystem::Get()) ui->Register(this);
    ApplyScreen();
    // Its tree is laid out at the next layout, as a canvas that was off may have missed some.
    rectTransform().QueueLayout();
}

void Canvas::OnDestroy() {
    if (RectTransform* rt = RectTransform::ElementOf(gameObject()); rt && rt->canvas_ == this)
        rt->canvas_ = nullptr;
}

void Canvas::OnDisable() {
    // FindSystem, not Get: a canvas torn down with its engine must not create a system.
    if (Engine* e = Engine::Current())
        if (auto* ui = e->FindSystem<UISystem>()) ui->Unregister(this);
}

// ---------------------------------------------------------------- hierarchy order

bool HierarchyBefore(const Transform& a, const Transform& b) {
    if (&a == &b) return false;
    constexpr int kMaxDepth = 128;
    std::array<const Transform*, kMaxDepth> pa{}, pb{};
    int na = 0, nb = 0;
    for (const Transform* t = &a; t && na < kMaxDepth; t = t->parent()) pa[na++] = t;
    for (const Transform* t = &b; t && nb < kMaxDepth; t = t->parent()) pb[nb++] = t;
    const Transform* ra = pa[na - 1];
    const Transform* rb = pb[nb - 1];
    if (ra != rb) {
        const Scene* sa = ra->gameObject().scene();
        const Scene* sb = rb->gameObject().scene();
        if (sa != sb) {
            // The run-long scene lists after the loaded one.
            Engine* e = Engine::Current();
            const Scene* persistent = e ? &e->persistentScene() : nullptr;
            return sb == persistent;
        }
        return ra->GetSiblingIndex() < rb->GetSiblingIndex();
    }
    // Same root: walk down to where the paths part.
    int ia = na - 1, ib = nb - 1;
    while (ia > 0 && ib > 0 && pa[ia - 1] == pb[ib - 1]) {
        --ia;
        --ib;
    }
    if (ia == 0) return true;   // a is an ancestor of b: drawn first
    if (ib == 0) return false;  // b is an ancestor of a
    return pa[ia - 1]->GetSiblingIndex() < pb[ib - 1]->GetSiblingIndex();
}

// ---------------------------------------------------------------- UISystem

UISystem* UISystem::Get() {
    Engine* e = Engine::Current();
    return e ? &e->GetSystem<UISystem>() : nullptr;
}

void UISystem::Register(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    rootsDirty_ = true;
}

void UISystem::Unregister(Canvas* c) {
    std::erase(canvases_, c);
    rootsDirty_ = true;
}

void UISystem::FindRoots() {
    rootsDirty_ = false;
    ++rootsEpoch_;
    roots_.clear();
    for (Canvas* c : canvases_)
        if (c->isRootCanvas()) roots_.push_back(c);
}

Canvas* UISystem::LiveRootOf(RectTransform& rt) const {
    if (!rootsDirty_ && rt.liveRootEpoch_ == rootsEpoch_) return rt.liveRoot_;
    rt.liveRootEpoch_ = rootsDirty_ ? 0 : rootsEpoch_;
    rt.liveRoot_ = nullptr;
    Canvas* root = nullptr;
    for (Transform* t = &rt.transform(); t; t = t->parent()) {
        GameObject& obj = t->gameObject();
        RectTransform* element = RectTransform::ElementOf(obj);
        // An element knows the canvas beside it; only an object without one is searched.
        Canvas* c = element ? element->canvas_ : obj.GetMarked<Canvas>();
        if (c) root = c;
    }
    if (!root || std::find(roots_.begin(), roots_.end(), root) == roots_.end()) return nullptr;
    rt.liveRoot_ = root;
    return root;
}

void UISystem::Layout() {
    if (rootsDirty_) FindRoots();
    // Screen canvases take the screen; a new size lays their trees out at once.
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i]->renderMode == RenderMode::ScreenSpaceOverlay) roots_[i]->ApplyScreen();
    if (dirty_.empty()) return;
    if (rootsDirty_) FindRoots();
    // Only what changed: a parent's rectangle is worked out from the chain above it, so an
    // element laid out alone lands where a layout of its whole canvas would put it. Index
    // loop: laying out runs no game code, but an element may still be queued meanwhile.
    for (size_t i = 0; i < dirty_.size(); ++i) {
        RectTransform* rt = dirty_[i];
        rt->layoutQueued_ = false;
        // Elements outside every live canvas wait for one, as they always have.
        if (LiveRootOf(*rt)) rt->LayoutSubtree();
    }
    dirty_.clear();
}

const std::vector<Canvas*>& UISystem::SortedCanvases() {
    sorted_.clear();
    for (Canvas* c : canvases_) {
        if (!c->sortsItself()) continue;
        // A disabled canvas above hides everything below it, overriding canvases included.
        bool hidden = false;
        for (Transform* t = c->transform().parent(); t && !hidden; t = t->parent())
            if (auto* above = t->gameObject().GetMarked<Canvas>()) hidden = !above->enabled();
        if (!hidden) sorted_.push_back(c);
    }
    std::sort(sorted_.begin(), sorted_.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return HierarchyBefore(a->transform(), b->transform());
    });
    return sorted_;
}

void UISystem::Walk(Transform& t, Canvas* batch, CanvasGroupState state, bool batchRoot) {
    GameObject& obj = t.gameObject();
    if (!obj.activeSelf()) return;
    if (!batchRoot)
        if (auto* c = obj.GetMarked<Canvas>())
            if (!c->enabled() || c->sortsItself()) return;  // hidden, or drawn in its own batch
    if (auto* g = obj.GetMarked<CanvasGroup>())
        if (g->enabled()) state = g->Apply(state);
    if (obj.MayHold(Graphic::kMark))
        for (auto& comp : obj.components()) {
            auto* graphic = dynamic_cast<Graphic*>(comp.get());
            if (!graphic || !graphic->enabled()) continue;
            Color color = graphic->color;
            color.a *= state.alpha;
            drawList_.push_back({graphic, batch, color, state.blocksRaycasts, state.interactable});
        }
    for (Transform* child : t.children()) Walk(*child, batch, state, false);
}

const std::vector<UIDrawItem>& UISystem::BuildDrawList() {
    drawList_.clear();
    for (Canvas* c : SortedCanvases()) {
        if (!c->isActiveAndEnabled()) continue;
        Transform* parent = c->transform().parent();
        const CanvasGroupState above =
            parent ? CanvasGroup::StateAt(parent->gameObject()) : CanvasGroupState{};
        Walk(c->transform(), c, above, true);
    }
    return drawList_;
}

Graphic* UISystem::Raycast(Vector2 screenPoint) {
    Layout();
    const auto& items = BuildDrawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
        if (it->canvas->renderMode != RenderMode::ScreenSpaceOverlay) continue;
        if (it->graphic->RaycastHit(screenPoint)) return it->graphic;
    }
    return nullptr;
}
