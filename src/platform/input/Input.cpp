/*
 * Turns queued input events into a snapshot that stays the same for a whole frame. The Inject
 * calls only append to a queue; InputSystem::BeginFrame drops the previous frame's down and up
 * marks, plays the queue in order into the shared State and empties it, and the getters answer
 * from that State. Nothing here takes a lock, so injecting, stepping the frame and reading must
 * not overlap across threads.
 */
#include "platform/input/Input.h"

#include <array>
#include <variant>

namespace {

constexpr int kButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct TouchEvent {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
};
struct MoveEvent {
    Vector2 position;
};
struct ButtonEvent {
    int button;
    bool down;
};
struct KeyEvent {
    KeyCode key;
    bool down;
};
using InputEvent = std::variant<TouchEvent, MoveEvent, ButtonEvent, KeyEvent>;

// held lasts from press to release, while down and up mark a change during the current frame only.
// The key arrays follow the same scheme, indexed by the KeyCode value.
struct State {
    std::vector<InputEvent> queue;
    std::vector<Touch> touches;
    Vector2 mouse{0.f};
    std::array<bool, kButtons> held{}, down{}, up{};
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
};

State& S() {
    static State s;
    return s;
}

void ApplyTouch(State& s, const TouchEvent& e) {
    for (auto& t : s.touches) {
        if (t.fingerId != e.fingerId) continue;
        t.deltaPosition = e.position - t.position;
        t.position = e.position;
        t.phase = e.phase == TouchPhase::Began ? TouchPhase::Moved : e.phase;
        return;
    }
    // An end for a finger that is not listed has nothing to close. Any other phase starts a touch,
    // so a finger first seen through a Moved event still enters as Began.
    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) return;
    s.touches.push_back({e.fingerId, e.position, Vector2(0.f), TouchPhase::Began});
}

}  // namespace

void InputSystem::BeginFrame() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    // Touches that ended last frame go; the others stand still until moved.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.f);
    }
    for (const InputEvent& ev : s.queue) {
        if (auto* t = std::get_if<TouchEvent>(&ev)) {
            ApplyTouch(s, *t);
        } else if (auto* m = std::get_if<MoveEvent>(&ev)) {
            s.mouse = m->position;
        } else if (auto* b = std::get_if<ButtonEvent>(&ev)) {
            if (b->button < 0 || b->button >= kButtons) continue;
            // Only a change against held counts, so a repeated press gives no second down. A press
            // and release queued in one frame leave down and up both true and held false.
            if (b->down && !s.held[b->button]) s.down[b->button] = true;
            if (!b->down && s.held[b->button]) s.up[b->button] = true;
            s.held[b->button] = b->down;
        } else if (auto* k = std::get_if<KeyEvent>(&ev)) {
            int i = static_cast<int>(k->key);
            // Index 0 is KeyCode::None, which is never recorded.
            if (i <= 0 || i >= kKeys) continue;
            if (k->down && !s.keyHeld[i]) s.keyDown[i] = true;
            if (!k->down && s.keyHeld[i]) s.keyUp[i] = true;
            s.keyHeld[i] = k->down;
        }
    }
    s.queue.clear();
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    // A bad index yields a default Touch, which reads as finger 0 in phase Began, so check
    // touchCount first.
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[index];
}

const std::vector<Touch>& Input::touches() { return S().touches; }

Vector2 Input::mousePosition() { return S().mouse; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && S().held[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && S().up[b]; }

bool Input::GetKey(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys && S().keyHeld[i];
}
bool Input::GetKeyDown(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys && S().keyDown[i];
}
bool Input::GetKeyUp(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys && S().keyUp[i];
}
bool Input::anyKeyDown() {
    for (bool b : S().keyDown)
        if (b) return true;
    for (bool b : S().down)
        if (b) return true;
    return false;
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    S().queue.emplace_back(TouchEvent{fingerId, phase, position});
}
void Input::InjectMouseMove(Vector2 position) { S().queue.emplace_back(MoveEvent{position}); }
void Input::InjectMouseButton(int button, bool down) { S().queue.emplace_back(ButtonEvent{button, down}); }
void Input::InjectKey(KeyCode key, bool down) { S().queue.emplace_back(KeyEvent{key, down}); }

// Drops events still waiting in the queue along with the held state.
void Input::Reset() { S() = State{}; }
