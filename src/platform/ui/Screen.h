// The size of the screen the game draws on, in pixels. The window (or the headless
// runner, or a test) sets it; canvases and the combat overlay read it.
#pragma once

#include "platform/ui/Rect.h"

class Screen {
public:
    static int width;
    static int height;
    // The part of the screen not covered by notches and rounded corners, in pixels,
    // origin at the lower-left corner. SetSize resets it to the whole screen.
    static Rect safeArea;

    // Refuses (with an error) sizes below one pixel, so a minimised window keeps the last
    // layout. Lays the canvases out again at once.
    static bool SetSize(int w, int h);
    // Refuses (with an error) a rectangle that is empty or reaches outside the screen.
    static bool SetSafeArea(const Rect& area);
    // Back to the portrait phone the interface is designed for, 1080 x 1920.
    static void Reset();
};
