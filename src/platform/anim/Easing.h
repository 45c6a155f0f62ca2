// Easing curves for tweens and procedural clips: progress 0..1 in, eased progress out
// (the Back and Elastic curves overshoot past 0 and 1 on purpose).
#pragma once

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

namespace Easing {
// `t` is clamped to 0..1; the result is 0 at t = 0 and 1 at t = 1 for every curve.
float Evaluate(Ease ease, float t);
const char* Name(Ease ease);
}  // namespace Easing
