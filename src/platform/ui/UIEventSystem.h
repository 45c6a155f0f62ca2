// Pointer presses on the interface: finds what lies under a screen point and turns a
// press and a release over the same control into a tap. The input layer (or a test)
// feeds it screen points in pixels, origin at the lower-left corner.
//
// The hit is the top-most graphic that takes the pointer (UISystem::Raycast); the
// control is the nearest enabled Selectable on that graphic's object or above it. A
// control that is not interactable still covers what lies below it, as its picture
// does: the press goes nowhere.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

class Graphic;
class Selectable;

class UIEventSystem : public EngineSystem {
public:
    // The current engine's event system (created on first use); null without an engine.
    static UIEventSystem* Get();

    // Returns the control now held down, or null when the press hit none that is interactable.
    Selectable* PointerDown(Vector2 screenPoint, int pointerId = 0);
    // Returns the control tapped (pressed and released over it), or null.
    Selectable* PointerUp(Vector2 screenPoint, int pointerId = 0);
    // The pointer left without a release (a touch cancelled by the system): no tap.
    void PointerCancel(int pointerId = 0);

    Graphic* Raycast(Vector2 screenPoint);
    // Whether the interface takes a press at this point (the joystick ignores such presses).
    bool IsPointerOverUI(Vector2 screenPoint) { return Raycast(screenPoint) != nullptr; }
    // The control a press on this graphic goes to, interactable or not.
    static Selectable* ControlFor(Graphic& hit);

    void SceneUnloading(Scene&) override;

private:
    struct Held {
        int pointerId;
        Ref<Selectable> control;
    };
    Held* Find(int pointerId);
    void Release(Held& h);
    std::vector<Held> held_;
};
