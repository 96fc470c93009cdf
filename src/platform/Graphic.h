// Base of everything drawn: a colour tint (with alpha) and whether it catches pointer presses.
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace eng {

class Renderer;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  // When false, presses pass through to what lies below.
  bool raycastTarget = true;
  // A multiplier set by controls (a button's pressed or disabled tint), kept apart from `color`.
  Color stateTint{1, 1, 1, 1};

  void setColor(const Color& c) { color = c; }
  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }

  // Draws the graphic with the object's world transform; `groupAlpha` multiplies the alpha.
  virtual void draw(Renderer& renderer, float groupAlpha) = 0;
};

}  // namespace eng
