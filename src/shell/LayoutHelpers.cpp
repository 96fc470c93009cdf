// The canvas size the layout helpers adapt to.
#include "shell/LayoutHelpers.h"

#include "platform/Engine.h"

namespace layout {
eng::Vec2 CanvasSize() {
  eng::Engine& e = eng::Engine::Get();
  const float s = e.canvasScale();
  if (s <= 0) return {REFERENCE_WIDTH, REFERENCE_HEIGHT};
  return {static_cast<float>(e.screenWidth()) / s, static_cast<float>(e.screenHeight()) / s};
}
}  // namespace layout
