// The dimming of a guide popup that leaves a hole over one part of a screen: four dark panels
// around the part of the target that can be seen (inside the scroll views that clip it), kept
// around it every frame while the screen slides or scrolls. With blockHole the hole only shows;
// otherwise presses in the hole reach what lies below (the collection's grid while the guide asks
// for a card).
#pragma once
#include <array>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Palette.h"
#include "platform/Ref.h"

class TutorialSpotlight : public eng::Component {
 public:
  eng::Ref<eng::GameObject> target;
  eng::Color color = eng::Palette::Get("dim");
  float padding = 16;  // reference units around the target
  bool blockHole = false;

  // The hole in window pixels (empty when there is no target to show).
  eng::Rect hole() const { return hole_; }

  void Awake() override;
  void OnEnable() override { LateUpdate(); }
  void LateUpdate() override;

 private:
  eng::Rect visibleTarget() const;
  std::array<eng::Ref<eng::Image>, 4> panels_;  // below, above, left and right of the hole
  eng::Rect hole_;
};
