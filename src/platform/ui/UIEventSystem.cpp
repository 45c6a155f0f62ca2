/*
 * Tracks which control each pointer id holds down and turns a press and release into a tap.
 * PointerDown records the control and raises its pressCount_; PointerUp, PointerCancel, a repeated
 * press and a scene unload all go through Release, which lowers it again. Entries stay in held_
 * after a release and are reused by the same id.
 */
#include "platform/ui/UIEventSystem.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Toggle.h"

UIEventSystem* UIEventSystem::Get() {
    Engine* e = Engine::Current();
    return e ? &e->GetSystem<UIEventSystem>() : nullptr;
}

Graphic* UIEventSystem::Raycast(Vector2 screenPoint) {
    UISystem* ui = UISystem::Get();
    return ui ? ui->Raycast(screenPoint) : nullptr;
}

Selectable* UIEventSystem::ControlFor(Graphic& hit) {
    for (Transform* t = &hit.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* s = dynamic_cast<Selectable*>(comp.get()); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

UIEventSystem::Held* UIEventSystem::Find(int pointerId) {
    for (Held& h : held_)
        if (h.pointerId == pointerId) return &h;
    return nullptr;
}

void UIEventSystem::Release(Held& h) {
    // An entry that holds nothing is skipped, so releasing twice cannot lower the count twice.
    if (Selectable* s = h.control.get()) --s->pressCount_;
    h.control.reset();
}

Selectable* UIEventSystem::PointerDown(Vector2 screenPoint, int pointerId) {
    Held* h = Find(pointerId);
    if (!h) {
        held_.push_back({pointerId, {}});
        h = &held_.back();
    } else {
        Release(*h);  // a second press without a release: the first one is void
    }
    Graphic* hit = Raycast(screenPoint);
    Selectable* control = hit ? ControlFor(*hit) : nullptr;
    if (!control || !control->IsInteractable()) return nullptr;
    h->control = control;
    ++control->pressCount_;
    return control;
}

Selectable* UIEventSystem::PointerUp(Vector2 screenPoint, int pointerId) {
    Held* h = Find(pointerId);
    if (!h) return nullptr;
    // Read before Release, which clears the handle. The count is then already lowered when OnClick
    // runs.
    Selectable* pressed = h->control.get();
    Release(*h);
    if (!pressed) return nullptr;
    Graphic* hit = Raycast(screenPoint);
    if (!hit || ControlFor(*hit) != pressed) return nullptr;  // slid off before letting go
    // Press() checks again, so a control disabled while held down gives no tap.
    return pressed->Press() ? pressed : nullptr;
}

void UIEventSystem::PointerCancel(int pointerId) {
    if (Held* h = Find(pointerId)) Release(*h);
}

void UIEventSystem::SceneUnloading(Scene&) {
    for (Held& h : held_) Release(h);
}
