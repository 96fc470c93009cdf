// Rescales the padding of the layout group on its object to the screen once, when it starts:
// left and right with the width, top and bottom with the height.
#pragma once
#include "platform/Component.h"
#include "platform/LayoutGroup.h"

class PercentagePadding : public eng::Component {
 public:
  static constexpr float REFERENCE_WIDTH = 1080;
  static constexpr float REFERENCE_HEIGHT = 2400;

  void Start() override;
  static eng::RectOffset Scaled(const eng::RectOffset& authored, float width, float height);
};
