// Implemented by components that clip their children's drawing to a window rectangle (masks).
#pragma once
#include "platform/Math.h"

namespace eng {

struct IClipper {
  virtual ~IClipper() = default;
  // The clip rectangle in window pixels; false to clip nothing this frame.
  virtual bool clipRect(Rect& windowRect) const = 0;
};

}  // namespace eng
