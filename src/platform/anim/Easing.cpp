/*
 * Turns plain progress into eased progress by handing it to the tweeny library's curve chosen by
 * an enumerator, and gives each enumerator a printable name. Evaluate settles both ends itself and
 * sends only what lies between them through a small adapter to the curve. Nothing here keeps
 * state, so calls may come in any order.
 */
#include "platform/anim/Easing.h"

#include <tweeny/easing.h>

#include <algorithm>

namespace {

// A template because tweeny gives each curve its own type, with no common base to refer to.
template <typename Curve>
float Run(const Curve& curve, float t) {
    // Running from 0 to 1 makes the returned value the eased fraction itself: a quadratic-in curve
    // at 0.5 gives 0.25. The word template is needed because Curve is a dependent type.
    return curve.template run<float>(t, 0.f, 1.f);
}

}  // namespace

namespace Easing {

float Evaluate(Ease ease, float t) {
    // Out of range input lands on an end: 1.3 becomes 1 and then returns exactly 1 below.
    t = std::clamp(t, 0.f, 1.f);
    // The end points are exact whatever rounding a curve has, so a finished tween
    // lands precisely on its target.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    using E = tweeny::easing;
    // There is no default label, so a compiler that checks enum switches can point out an
    // enumerator that has no curve.
    switch (ease) {
        case Ease::Linear: return Run(E::linear, t);
        case Ease::InQuad: return Run(E::quadraticIn, t);
        case Ease::OutQuad: return Run(E::quadraticOut, t);
        case Ease::InOutQuad: return Run(E::quadraticInOut, t);
        case Ease::InCubic: return Run(E::cubicIn, t);
        case Ease::OutCubic: return Run(E::cubicOut, t);
        case Ease::InOutCubic: return Run(E::cubicInOut, t);
        case Ease::InQuart: return Run(E::quarticIn, t);
        case Ease::OutQuart: return Run(E::quarticOut, t);
        case Ease::InOutQuart: return Run(E::quarticInOut, t);
        case Ease::InSine: return Run(E::sinusoidalIn, t);
        case Ease::OutSine: return Run(E::sinusoidalOut, t);
        case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
        case Ease::InExpo: return Run(E::exponentialIn, t);
        case Ease::OutExpo: return Run(E::exponentialOut, t);
        case Ease::InOutExpo: return Run(E::exponentialInOut, t);
        case Ease::InCirc: return Run(E::circularIn, t);
        case Ease::OutCirc: return Run(E::circularOut, t);
        case Ease::InOutCirc: return Run(E::circularInOut, t);
        case Ease::InBack: return Run(E::backIn, t);
        case Ease::OutBack: return Run(E::backOut, t);
        case Ease::InOutBack: return Run(E::backInOut, t);
        case Ease::InElastic: return Run(E::elasticIn, t);
        case Ease::OutElastic: return Run(E::elasticOut, t);
        case Ease::InOutElastic: return Run(E::elasticInOut, t);
        case Ease::InBounce: return Run(E::bounceIn, t);
        case Ease::OutBounce: return Run(E::bounceOut, t);
        case Ease::InOutBounce: return Run(E::bounceInOut, t);
    }
    // Reached only by a value that is no Ease enumerator; it is then eased linearly.
    return t;
}

// The results are string literals, valid for the whole run and not to be freed. A new enumerator
// needs a case here as well as in Evaluate.
const char* Name(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InQuart: return "InQuart";
        case Ease::OutQuart: return "OutQuart";
        case Ease::InOutQuart: return "InOutQuart";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InExpo: return "InExpo";
        case Ease::OutExpo: return "OutExpo";
        case Ease::InOutExpo: return "InOutExpo";
        case Ease::InCirc: return "InCirc";
        case Ease::OutCirc: return "OutCirc";
        case Ease::InOutCirc: return "InOutCirc";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::InOutElastic: return "InOutElastic";
        case Ease::InBounce: return "InBounce";
        case Ease::OutBounce: return "OutBounce";
        case Ease::InOutBounce: return "InOutBounce";
    }
    return "?";
}

}  // namespace Easing
