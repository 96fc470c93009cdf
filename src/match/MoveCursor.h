// The guide's pointer hand: glides from the card to play to its tile, again and again.
#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class MoveCursor : public eng::Component {
 public:
  eng::Ref<eng::GameObject> origin, destination;
  float animationTime = 2;
  static constexpr float REPEAT_PAUSE = 1;

  void ActivateCursor(eng::GameObject* origin, eng::GameObject* destination);
  void DeactivateCursor();

 private:
  void glide(eng::Ref<eng::GameObject> from, eng::Ref<eng::GameObject> to);
};
