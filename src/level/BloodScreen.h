// A full-screen white flash that fades out.
#pragma once

#include "platform/core/Core.h"

class Image;

class BloodScreen : public Component {
public:
    float maxAlpha = 0.8f;
    float alpha = 0.f;
    // Alpha lost per second of game time.
    float speed = 1.4f;
    Ref<Image> screen;

    void Show();
    void Update() override;
};
