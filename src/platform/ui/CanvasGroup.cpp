/*
 * Works out how nested groups combine: Apply goes one level down from a known state, while StateAt
 * walks up from an object to get the same kind of result.
 */
#include "platform/ui/CanvasGroup.h"

#include <cmath>

void CanvasGroup::SetAlpha(float value) {
    alpha_ = std::isnan(value) ? 0.f : Mathf::Clamp01(value);
}

CanvasGroupState CanvasGroup::Apply(const CanvasGroupState& above) const {
    if (ignoreParentGroups) return {alpha_, interactable, blocksRaycasts};
    return {above.alpha * alpha_, above.interactable && interactable, above.blocksRaycasts && blocksRaycasts};
}

CanvasGroupState CanvasGroup::StateAt(const GameObject& obj) {
    // Bottom-up: multiplying is order-free, and the first ignoring group ends the walk.
    CanvasGroupState s;
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        const CanvasGroup* g = t->gameObject().GetMarked<CanvasGroup>();
        // A disabled group is skipped entirely, so its ignoreParentGroups does not end the walk
        // either.
        if (!g || !g->enabled()) continue;
        // Two nested groups at 0.5 each leave 0.25.
        s.alpha *= g->alpha_;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        if (g->ignoreParentGroups) break;
    }
    return s;
}
