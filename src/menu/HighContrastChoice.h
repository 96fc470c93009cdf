// The settings row of the high-contrast option: two buttons, off and on; the chosen one shows the
// chosen sprite. A tap saves the choice and the cards on screen follow it.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

class HighContrastChoice : public eng::Component {
 public:
  // The off and on buttons' pictures, in that order.
  std::vector<eng::Ref<eng::Image>> buttons;
  eng::SpriteRef chosenSprite, otherSprite;

  // 0 off, 1 on; anything else is ignored.
  void Choose(int choice);
  void OnEnable() override { show(); }

 private:
  void show();
};
