/*
 * Show sets the image to maxAlpha and Update lowers it steadily: 0.8 at 1.4 per second lasts about
 * 0.57 s.
 */
#include "level/BloodScreen.h"

#include "platform/ui/Image.h"

void BloodScreen::Show() {
    alpha = maxAlpha;
    if (screen) screen->color = Color(1.f, 1.f, 1.f, alpha);
}

void BloodScreen::Update() {
    if (!screen) return;
    alpha = Mathf::MoveTowards(screen->color.a, 0.f, speed * Time::deltaTime());
    screen->color = Color(1.f, 1.f, 1.f, alpha);
}
