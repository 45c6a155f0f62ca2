// Controls the player taps: buttons and toggles. A tap is a press and a release over
// the same control (UIEventSystem); Press() performs one directly, for the input layer
// and for tests, with the same rules.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

class Graphic;

class Selectable : public Component {
public:
    bool interactable = true;
    // The picture that shows the control's state (pressed, disabled) to a renderer.
    Ref<Graphic> targetGraphic;

    // Interactable, active and enabled, and no CanvasGroup above forbids interaction.
    bool IsInteractable() const;
    // Held down by a pointer right now.
    bool isPressed() const { return pressCount_ > 0; }

    // One tap. Returns false, and does nothing, when the control is not interactable.
    bool Press();

protected:
    virtual void OnClick() = 0;

private:
    friend class UIEventSystem;
    int pressCount_ = 0;
};
