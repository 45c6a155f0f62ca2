/*
 * Updates the state and its graphic before raising the event, so listeners find both already
 * current.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

void Toggle::SetIsOn(bool value, bool notify) {
    if (isOn_ == value) return;
    isOn_ = value;
    ShowGraphic();
    if (notify) onValueChanged.Raise(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}
