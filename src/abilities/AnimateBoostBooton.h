// Draws the eye to the upgrade panel's buttons each time the lobby shows a monster.
#pragma once

#include <vector>

#include "platform/core/Core.h"

class Animator;

class AnimateBoostBooton : public Component {
public:
    std::vector<Ref<Animator>> animators;
    // Fires "Play" on every animator still there.
    void Play();
};
