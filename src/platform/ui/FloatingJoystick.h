// The on-screen floating joystick: a press anywhere on the screen sets the stick's
// centre, dragging away from it deflects the stick up to `handleRange` pixels; on the
// desktop WASD and the arrow keys deflect it too. A deflection set in code (tests, the
// autoplay bot) overrides the hands until it is cleared.
#pragma once

#include "platform/core/GameObject.h"

class RectTransform;

class FloatingJoystick : public Component {
public:
    // Screen pixels from the press point to full deflection.
    float handleRange = 150.f;
    // Deflections shorter than this (as a fraction of full) read as none.
    float deadZone = 0.f;
    // Keys deflect the stick only while no press is under way.
    bool useKeyboard = true;
    // Optional visuals: the base appears at the press point, the knob follows the finger.
    // They are shown and hidden, so neither may carry or contain the joystick itself.
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    // Each from -1 to 1; the direction is never longer than 1.
    float Horizontal() const { return direction_.x; }
    float Vertical() const { return direction_.y; }
    Vector2 Direction() const { return direction_; }
    // A press is under way (touch or left button), or a set deflection is in force.
    bool isPressed() const { return pressed_ || overridden_; }

    // Holds the stick at `deflection` (clamped to length 1) until ClearDeflection.
    void SetDeflection(Vector2 deflection);
    void ClearDeflection();
    bool isOverridden() const { return overridden_; }

    void OnDisable() override;
    void Update() override;

private:
    void ReadPointer();
    void ReadKeyboard();
    void Apply(Vector2 raw);
    void ShowVisuals(bool show);

    Vector2 direction_{0.f};
    Vector2 origin_{0.f};
    bool pressed_ = false;
    int fingerId_ = -1;  // -1 while the mouse drives the press
    bool overridden_ = false;
    Vector2 override_{0.f};
};
