// Group alpha over an object and its children, and whether that subtree takes pointer input.
#pragma once
#include "platform/Component.h"

namespace eng {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace eng
