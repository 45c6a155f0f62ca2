// What the player's hands do: touches, the pointer and keys, read by the game once
// per frame. The window feeds it from SDL; tests and the autoplay bot inject into it.
// Screen positions are in pixels with the origin at the bottom-left corner.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.f};
    Vector2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None,
    W, A, S, D, Q, E, R, M, P, O, I,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Backspace, Tab, BackQuote,
    F1, F2, F3, F4, F5, F12,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Count
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static Vector2 mousePosition();
    // Button 0 is the left one.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    // Injection: takes effect at the start of the next frame, as a platform event would.
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButton(int button, bool down);
    static void InjectKey(KeyCode key, bool down);
    static void Reset();
};

// Moves queued events into the frame's state before anything reads it.
class InputSystem : public EngineSystem {
public:
    int order() const override { return -1000; }
    void BeginFrame() override;
};
