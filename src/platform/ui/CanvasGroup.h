// Fading groups: one alpha, interactable and raycast switch for a whole subtree of
// the interface. Groups nest: alphas multiply and the switches must all be on, up to
// the first group that ignores the ones above it.
#pragma once

#include "platform/anim/Tween.h"
#include "platform/core/GameObject.h"

struct CanvasGroupState {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class CanvasGroup : public Component, public IAlphaTarget {
public:
    static constexpr uint8_t kMark = component_marks::kCanvasGroup;
    bool interactable = true;
    // False lets pointer presses through to whatever lies below the group's elements.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float alpha() const { return alpha_; }
    // Kept within 0..1 (not-a-number reads as 0), so fades may overshoot freely.
    void SetAlpha(float value) override;
    // What Tween::Fade moves.
    float GetAlpha() const override { return alpha_; }

    // The state below this group, given the state above it.
    CanvasGroupState Apply(const CanvasGroupState& above) const;
    // The combined effect of the enabled groups on this object and above it.
    static CanvasGroupState StateAt(const GameObject& obj);
    static float EffectiveAlpha(const GameObject& obj) { return StateAt(obj).alpha; }

private:
    float alpha_ = 1.f;
};
