// A background picture of the screen's own shape.
#include "shell/BackgroundPicker.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

// Turns height divided by width into an index into sprites, which Start applies once. A 768 x 1024
// screen gives 1.33 and picture 0, a 1080 x 1920 one gives 1.78 and picture 2.
int BackgroundPicker::PictureFor(float ratio) {
  if (ratio < NARROW_BELOW) return 0;
  if (ratio < MIDDLE_BELOW) return 1;
  return 2;
}

void BackgroundPicker::Start() {
  eng::Engine& e = eng::Engine::Get();
  // Without a width there is no ratio to divide out; the picture stays as it is.
  if (e.screenWidth() <= 0) return;
  const float ratio = static_cast<float>(e.screenHeight()) / static_cast<float>(e.screenWidth());
  const int index = PictureFor(ratio);
  if (eng::Image* image = background.get())
    if (index < static_cast<int>(sprites.size())) image->setSprite(sprites[index]);
}

namespace {
const bool registered = [] {
  using B = BackgroundPicker;
  eng::ComponentType<B>("BackgroundPicker").field("sprites", &B::sprites).field("background", &B::background);
  return true;
}();
}  // namespace
