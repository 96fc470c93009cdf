// Sizes its object's rectangle to what the content asks for (the layout group or text on the same
// object), per axis; the rectangle grows around its pivot. A scroll view's content uses it to follow
// its grid. With a layout group on the object the group drives it, so a disabled group freezes both.
#pragma once
#include "platform/Component.h"

namespace eng {

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  FitMode fit(int axis) const { return axis == 0 ? horizontalFit : verticalFit; }
  // Sizes the rectangle now along both axes.
  void Fit();
  // Sizes one axis from given min and preferred sizes (the layout group passes its own).
  void FitAxis(int axis, float min, float preferred);

  void LateUpdate() override;
  bool IsIdle() override;
};

}  // namespace eng
