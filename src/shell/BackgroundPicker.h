// Picks one of three background pictures by the screen's shape when it starts: for screens wider
// than 1 : 1.35 (tablets), for middle ones and for tall phones.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

class BackgroundPicker : public eng::Component {
 public:
  static constexpr float NARROW_BELOW = 1.35f;
  static constexpr float MIDDLE_BELOW = 1.68f;

  std::vector<eng::SpriteRef> sprites;
  eng::Ref<eng::Image> background;

  void Start() override;
  // Which picture a screen of height / width `ratio` gets.
  static int PictureFor(float ratio);
};
