// Gives a group of auto-sized texts one common font size (the smallest or the biggest they chose),
// so that a row of buttons reads evenly. Runs each time it is enabled, one frame later.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Text.h"

class FontSizeUnifier : public eng::Component {
 public:
  enum class TargetSize { BIGGEST = 0, SMALLEST = 1 };

  std::vector<eng::Ref<eng::Text>> unifiedTexts;
  TargetSize matchSize = TargetSize::SMALLEST;

  void OnEnable() override;
  // Sets every text's largest auto size to the chosen one; returns it (0 for an empty list).
  float Unify();
};
