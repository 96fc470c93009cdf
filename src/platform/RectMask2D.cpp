// The mask's clip rectangle and its scene registration.
#include "platform/RectMask2D.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace eng {

bool RectMask2D::clipRect(Rect& windowRect) const {
  if (!gameObject()) return false;
  windowRect = transform().worldRect();
  return true;
}

namespace {
const bool registered = [] {
  ComponentType<RectMask2D>("RectMask2D");
  return true;
}();
}  // namespace

}  // namespace eng
