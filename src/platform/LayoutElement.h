// Per-object overrides for layout groups: leave the object out of the layout, or give it minimum,
// preferred and flexible sizes (a value below zero means "not set").
#pragma once
#include "platform/Component.h"

namespace eng {

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1;
  float minHeight = -1;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;

  float min(int axis) const { return axis == 0 ? minWidth : minHeight; }
  float preferred(int axis) const { return axis == 0 ? preferredWidth : preferredHeight; }
  float flexible(int axis) const { return axis == 0 ? flexibleWidth : flexibleHeight; }
};

}  // namespace eng
