// Lays out its children one below the other, top to bottom.
#pragma once
#include "platform/HorizontalOrVerticalLayoutGroup.h"

namespace eng {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace eng
