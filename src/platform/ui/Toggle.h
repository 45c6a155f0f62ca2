// On/off switches: a tap flips isOn and shows or hides the check mark.
#pragma once

#include "platform/ui/Selectable.h"

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    // Shown while the toggle is on (the check mark).
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes, unless `notify` is false.
    void SetIsOn(bool value, bool notify = true);

    void OnEnable() override { ShowGraphic(); }

protected:
    void OnClick() override { SetIsOn(!isOn_); }

private:
    void ShowGraphic();
    bool isOn_ = true;
};
