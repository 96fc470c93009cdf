// Clips the drawing of its object's children to the object's rectangle (a scroll view's viewport);
// children outside it take no presses either.
#pragma once
#include "platform/Clipper.h"
#include "platform/Component.h"

namespace eng {

class RectMask2D : public Component, public IClipper {
 public:
  bool clipRect(Rect& windowRect) const override;
};

}  // namespace eng
