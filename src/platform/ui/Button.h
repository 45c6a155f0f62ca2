// The game's buttons: a tap raises onClick.
#pragma once

#include "platform/ui/Selectable.h"

class Button : public Selectable {
public:
    Event<> onClick;

protected:
    void OnClick() override { onClick.Raise(); }
};
