// Easing curves, taken from tweeny's well-known set (evaluated from 0 to 1).
#include "platform/Ease.h"

#include <cstdint>  // tweeny needs it and does not include it itself
#include <tweeny/tweeny.h>

namespace eng {

namespace {
using E = tweeny::easing;

template <class Curve>
float run(const Curve& curve, float t) {
  return curve.run(t, 0.0f, 1.0f);
}
}  // namespace

float EaseValue(Ease ease, float t) {
  // tweeny's exponential curves never quite reach their ends (2^-10 off), and its elastic ones
  // snap early; pinning the ends keeps every tween's first and last values exact.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return run(E::linear, t);
    case Ease::InSine: return run(E::sinusoidalIn, t);
    case Ease::OutSine: return run(E::sinusoidalOut, t);
    case Ease::InOutSine: return run(E::sinusoidalInOut, t);
    case Ease::InQuad: return run(E::quadraticIn, t);
    case Ease::OutQuad: return run(E::quadraticOut, t);
    case Ease::InOutQuad: return run(E::quadraticInOut, t);
    case Ease::InCubic: return run(E::cubicIn, t);
    case Ease::OutCubic: return run(E::cubicOut, t);
    case Ease::InOutCubic: return run(E::cubicInOut, t);
    case Ease::InQuart: return run(E::quarticIn, t);
    case Ease::OutQuart: return run(E::quarticOut, t);
    case Ease::InOutQuart: return run(E::quarticInOut, t);
    case Ease::InQuint: return run(E::quinticIn, t);
    case Ease::OutQuint: return run(E::quinticOut, t);
    case Ease::InOutQuint: return run(E::quinticInOut, t);
    case Ease::InExpo: return run(E::exponentialIn, t);
    case Ease::OutExpo: return run(E::exponentialOut, t);
    case Ease::InOutExpo: return run(E::exponentialInOut, t);
    case Ease::InCirc: return run(E::circularIn, t);
    case Ease::OutCirc: return run(E::circularOut, t);
    case Ease::InOutCirc: return run(E::circularInOut, t);
    case Ease::InBack: return run(E::backIn, t);
    case Ease::OutBack: return run(E::backOut, t);
    case Ease::InOutBack: return run(E::backInOut, t);
    case Ease::InElastic: return run(E::elasticIn, t);
    case Ease::OutElastic: return run(E::elasticOut, t);
    case Ease::InOutElastic: return run(E::elasticInOut, t);
    case Ease::InBounce: return run(E::bounceIn, t);
    case Ease::OutBounce: return run(E::bounceOut, t);
    case Ease::InOutBounce: return run(E::bounceInOut, t);
  }
  return t;
}

}  // namespace eng
