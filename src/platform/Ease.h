// Easing curves for tweens: the usual named shapes, each mapping linear progress 0..1 to eased
// progress (back and elastic curves overshoot below 0 or above 1 on the way).
#pragma once

namespace eng {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The curve a tween uses unless told otherwise.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// Eased progress for linear progress t. Exactly 0 at t <= 0 and exactly 1 at t >= 1 for every
// curve, so a tween always starts and lands on its exact values.
float EaseValue(Ease ease, float t);

}  // namespace eng
