// Sizes its object around its direct children once, when it starts.
#pragma once
#include "platform/Component.h"

class ParentFitter : public eng::Component {
 public:
  void Start() override;
  void CheckForChanges();
};
