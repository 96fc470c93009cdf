// Lays out its children side by side, left to right.
#pragma once
#include "platform/HorizontalOrVerticalLayoutGroup.h"

namespace eng {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace eng
