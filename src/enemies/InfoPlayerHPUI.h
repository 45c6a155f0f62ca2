// The monster's own health bar, over its head on the screen layer. It stays hidden at
// full health; below it the bar shows within a fifth of a second and its fill follows
// the health at one full bar per second; it fades out again at full health or at zero.
#pragma once

#include "platform/core/Core.h"

class CanvasGroup;
class Image;

class InfoPlayerHPUI : public Component {
public:
    // Opacity gained per second while the bar shows, and lost per second while it hides.
    static constexpr float ShowRate = 5.f;
    static constexpr float HideRate = 1.f;
    // Fill the shown bar moves per second toward the true one.
    static constexpr float FillRate = 1.f;

    // Scene data and state, in the order a scene sets them.
    Ref<Image> lineHP;
    Ref<CanvasGroup> canvasGroup;
    float hp_save = 1.f;  // the fill shown
    // The true fill; full until the first frame has read the monster.
    float fillHp = 1.f;

    // A full bar, hidden: at start-up and when the level's abilities change the maximum.
    void UpdateMaxHP();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
};
