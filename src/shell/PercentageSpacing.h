// Rescales the spacing of the row or column on its object to the screen once, when it starts, with
// a correction (the volume) that keeps the gaps from growing as fast as a much wider or taller
// screen would make them.
#pragma once
#include "platform/Component.h"

class PercentageSpacing : public eng::Component {
 public:
  static constexpr int REFERENCE_WIDTH = 1080;
  static constexpr int REFERENCE_HEIGHT = 2400;

  int modifierVolume = 1;
  bool horizontal = true;
  float spacing = 0;  // the authored spacing scaled to the screen

  void Start() override;
  float GetWidthModifier() const;
  float GetHeightModifier() const;

  struct Result {
    float spacing;  // the group's new spacing
    int volume;     // the volume after the start-up correction
  };
  // The spacing a group gets on a screen of width x height.
  static Result Compute(float authored, bool horizontal, int volume, float width, float height);

 private:
  float width_ = REFERENCE_WIDTH, height_ = REFERENCE_HEIGHT;
};
