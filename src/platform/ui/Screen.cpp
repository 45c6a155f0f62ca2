/*
 * Keeps the screen size and safe area as static values, which the setters check before storing. A
 * refused call logs an error, returns false and leaves the old values standing. An accepted size
 * overwrites the safe area, so SetSafeArea has to come after SetSize.
 */
#include "platform/ui/Screen.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"

int Screen::width = 1080;
int Screen::height = 1920;
Rect Screen::safeArea{0.f, 0.f, 1080.f, 1920.f};

bool Screen::SetSize(int w, int h) {
    if (w < 1 || h < 1) {
        Debug::LogError("Screen.SetSize: " + std::to_string(w) + " x " + std::to_string(h) +
                        " is not a usable screen size; keeping " + std::to_string(width) + " x " +
                        std::to_string(height));
        return false;
    }
    width = w;
    height = h;
    safeArea = Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h));
    // Interface positions read right after a resize are already the new ones.
    if (Engine* e = Engine::Current())
        if (auto* ui = e->FindSystem<UISystem>()) ui->Layout();
    return true;
}

bool Screen::SetSafeArea(const Rect& area) {
    // NaN makes every comparison below false, so without this test it would be accepted.
    const bool finite = std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) &&
                        std::isfinite(area.height);
    const float slack = 0.5f;  // platforms report insets rounded to whole pixels
    // With a width of 1080, a right edge at 1080.5 passes and one at 1081 is refused. The area is
    // stored as given, not clamped, so it may overhang by that half pixel.
    if (!finite || area.width <= 0.f || area.height <= 0.f || area.x < -slack || area.y < -slack ||
        area.xMax() > width + slack || area.yMax() > height + slack) {
        Debug::LogError("Screen.SetSafeArea: (" + std::to_string(area.x) + ", " + std::to_string(area.y) +
                        ", " + std::to_string(area.width) + ", " + std::to_string(area.height) +
                        ") does not fit the screen of " + std::to_string(width) + " x " +
                        std::to_string(height) + "; keeping the previous safe area");
        return false;
    }
    safeArea = area;
    return true;
}

void Screen::Reset() {
    SetSize(1080, 1920);
}
