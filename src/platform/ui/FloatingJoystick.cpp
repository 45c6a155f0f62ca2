/*
 * Turns touch, mouse, keys or a deflection set in code into a direction no longer than 1. Each
 * Update takes the first source that applies: the set deflection, then a pointer press, then the
 * keys. A press stores its starting point in origin_, from which both the direction and the
 * visuals are placed, and stays bound to the finger or mouse that began it until that is released.
 */
#include "platform/ui/FloatingJoystick.h"

#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace {

Vector2 ClampLength(Vector2 v, float maxLength) {
    const float len = glm::length(v);
    // Only the length changes: (3, 4) has length 5, so with a limit of 1 it becomes (0.6, 0.8).
    if (len > maxLength && len > 0.f) return v * (maxLength / len);
    return v;
}

}  // namespace

void FloatingJoystick::SetDeflection(Vector2 deflection) {
    overridden_ = true;
    override_ = ClampLength(deflection, 1.f);
    direction_ = override_;
}

void FloatingJoystick::ClearDeflection() {
    overridden_ = false;
    override_ = Vector2(0.f);
    direction_ = Vector2(0.f);
}

void FloatingJoystick::OnDisable() {
    // A press that began before the joystick was hidden must not steer after it comes back.
    pressed_ = false;
    fingerId_ = -1;
    // A deflection set in code outlives disabling; only one read from the player is dropped.
    if (!overridden_) direction_ = Vector2(0.f);
}

void FloatingJoystick::Update() {
    if (overridden_) {
        direction_ = override_;
        return;
    }
    ReadPointer();
    // For a held press ReadPointer has already set the direction. After a release pressed_ is
    // false, so the keys can take over in the same frame.
    if (pressed_) return;
    direction_ = Vector2(0.f);
    if (useKeyboard) ReadKeyboard();
}

void FloatingJoystick::ReadPointer() {
    // Used as a divisor below, so zero or a negative range falls back to 1.
    const float range = handleRange > 0.f ? handleRange : 1.f;
    // A touch press follows its own finger; the mouse stands in when no finger is down.
    if (pressed_ && fingerId_ >= 0) {
        for (const Touch& t : Input::touches()) {
            if (t.fingerId != fingerId_) continue;
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                pressed_ = false;
                fingerId_ = -1;
                direction_ = Vector2(0.f);
                ShowVisuals(false);
                return;
            }
            // With a range of 150, a drag of 75 pixels to the right gives (0.5, 0).
            Apply((t.position - origin_) / range);
            return;
        }
        // The finger vanished without an end (focus lost): let go.
        pressed_ = false;
        fingerId_ = -1;
        direction_ = Vector2(0.f);
        ShowVisuals(false);
        return;
    }
    if (pressed_) {
        if (!Input::GetMouseButton(0)) {
            pressed_ = false;
            direction_ = Vector2(0.f);
            ShowVisuals(false);
            return;
        }
        Apply((Input::mousePosition() - origin_) / range);
        return;
    }
    for (const Touch& t : Input::touches()) {
        if (t.phase != TouchPhase::Began) continue;
        pressed_ = true;
        fingerId_ = t.fingerId;
        origin_ = t.position;
        Apply(Vector2(0.f));
        ShowVisuals(true);
        return;
    }
    // The mouse may start a press only when no finger is down; fingerId_ stays -1, which sends
    // later frames to the mouse branch above.
    if (Input::touchCount() == 0 && Input::GetMouseButtonDown(0)) {
        pressed_ = true;
        fingerId_ = -1;
        origin_ = Input::mousePosition();
        Apply(Vector2(0.f));
        ShowVisuals(true);
    }
}

void FloatingJoystick::ReadKeyboard() {
    Vector2 v(0.f);
    if (Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow)) v.y += 1.f;
    if (Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow)) v.y -= 1.f;
    if (Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow)) v.x += 1.f;
    if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow)) v.x -= 1.f;
    // Opposite keys cancel out, and W with D gives (1, 1), which Apply shortens to about (0.71,
    // 0.71).
    Apply(v);
}

void FloatingJoystick::Apply(Vector2 raw) {
    Vector2 v = ClampLength(raw, 1.f);
    if (glm::length(v) < deadZone) v = Vector2(0.f);
    direction_ = v;
    // Keys arrive here with pressed_ false, so they deflect the stick without moving the knob.
    if (pressed_ && handle) {
        const Vector2 p = origin_ + v * handleRange;
        handle->transform().SetPosition({p.x, p.y, handle->transform().position().z});
    }
}

void FloatingJoystick::ShowVisuals(bool show) {
    if (background) {
        // Moved before it is activated, so it does not appear at the previous press point first.
        if (show) {
            const Vector3 at = background->transform().position();
            background->transform().SetPosition({origin_.x, origin_.y, at.z});
        }
        background->gameObject().SetActive(show);
    }
    if (handle && show) {
        const Vector3 at = handle->transform().position();
        handle->transform().SetPosition({origin_.x, origin_.y, at.z});
    }
}
