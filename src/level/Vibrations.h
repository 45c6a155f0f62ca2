// The haptics component on the scene's "Vibrations" object: the vibration switch with its
// saved setting and icon, and the pulse patterns the level plays. The patterns always run;
// the haptics package's active flag decides whether they are felt.
#pragma once

#include "platform/core/Core.h"
#include "platform/ui/Texture.h"

class Image;

class Vibrations : public Component {
public:
    // Gap between the pulses of a Burn.
    static constexpr float BurnStep = 0.1f;

    bool isVibration = true;
    SpriteRef onVibration;
    SpriteRef offVibration;
    Ref<Image> icoVibration;

    // The button: toggles vibration.
    void OnEnebleVibration();
    // Applies isVibration to the haptics package and the icon.
    void UpdateVibration();

    // One strong pulse.
    void Draw();
    // A pulse every 0.1 s while the remaining time, counted down in 32-bit floats, is above 0.
    void Burn(float time);
    void Stop();
    // The phone's plain vibration.
    void Test();

    void Start() override;

private:
    Routine BurnRoutine(float time);
};
