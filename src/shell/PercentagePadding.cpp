// Padding that follows the screen's width and height.
#include "shell/PercentagePadding.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "shell/LayoutHelpers.h"

// Scales a layout group's padding from the reference size to the canvas. Start finds the group,
// measures the canvas and writes the result of Scaled over the padding it was computed from. A
// second pass would therefore scale values that are already scaled.
eng::RectOffset PercentagePadding::Scaled(const eng::RectOffset& authored, float width, float height) {
  eng::RectOffset out;
  // The cast drops the fraction: 50 authored on a canvas 1000 wide gives 50 * 1000 / 1080 = 46.3,
  // stored as 46.
  out.left = static_cast<int>(authored.left * width / REFERENCE_WIDTH);
  out.right = static_cast<int>(authored.right * width / REFERENCE_WIDTH);
  out.top = static_cast<int>(authored.top * height / REFERENCE_HEIGHT);
  out.bottom = static_cast<int>(authored.bottom * height / REFERENCE_HEIGHT);
  return out;
}

void PercentagePadding::Start() {
  eng::LayoutGroup* group = GetComponent<eng::LayoutGroup>();
  if (!group) {
    eng::Log::Warning("PercentagePadding on " + gameObject()->name + " has no layout group");
    return;
  }
  const eng::Vec2 screen = layout::CanvasSize();
  group->padding = Scaled(group->padding, screen.x, screen.y);
  group->SetLayoutDirty();
}

namespace {
const bool registered = [] {
  eng::ComponentType<PercentagePadding>("PercentagePadding");
  return true;
}();
}  // namespace
