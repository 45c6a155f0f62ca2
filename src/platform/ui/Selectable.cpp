/*
 * Checks on each press whether the control is interactable, and runs the subclass's OnClick() only
 * then.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::StateAt(gameObject()).interactable;
}

bool Selectable::Press() {
    if (!IsInteractable()) return false;
    OnClick();
    return true;
}
