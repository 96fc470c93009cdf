// Spacing that follows the screen, softened for screens far from the reference shape.
#include "shell/PercentageSpacing.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/HorizontalOrVerticalLayoutGroup.h"
#include "platform/Log.h"
#include "shell/LayoutHelpers.h"

namespace {
// Scales the gap of a row or column to the canvas and multiplies it by a correction factor. Start
// reads the authored spacing, Compute scales it along the group's own axis and builds the factor
// from modifier, and Start stores the outcome in the group and the remaining volume in the
// component. modifier gives 1 at the reference size whatever the volume, and 1 at every size when
// the volume is 1.
float modifier(int volume, float size, float reference) {
  return static_cast<float>(volume) - (size / reference) * static_cast<float>(volume - 1);
}
}  // namespace

PercentageSpacing::Result PercentageSpacing::Compute(float authored, bool horizontal, int volume, float width,
                                                     float height) {
  float scaled = 0, factor = 0;
  if (horizontal) {
    scaled = authored / REFERENCE_WIDTH * width;
    factor = modifier(volume, width, REFERENCE_WIDTH);
    // The other axis counts only when it exceeds its reference, and then with the volume already
    // lowered. Authored 20 with volume 3 on 1080 x 3000: scaled 20, factor 1, then volume 2 adds 2
    // - 1.25 = 0.75, giving spacing 35.
    if (height > REFERENCE_HEIGHT) {
      --volume;
      factor += modifier(volume, height, REFERENCE_HEIGHT);
    }
  } else {
    scaled = authored / REFERENCE_HEIGHT * height;
    factor = modifier(volume, height, REFERENCE_HEIGHT);
    if (width > REFERENCE_WIDTH) {
      --volume;
      factor += modifier(volume, width, REFERENCE_WIDTH);
    }
  }
  return {factor * scaled, volume};
}

void PercentageSpacing::Start() {
  auto* group = GetComponent<eng::HorizontalOrVerticalLayoutGroup>();
  if (!group) {
    eng::Log::Warning("PercentageSpacing on " + gameObject()->name + " has no row or column");
    return;
  }
  const eng::Vec2 screen = layout::CanvasSize();
  width_ = screen.x;
  height_ = screen.y;
  // Read before the group's spacing is overwritten below.
  const float authored = group->spacing;
  spacing = horizontal ? authored / REFERENCE_WIDTH * width_ : authored / REFERENCE_HEIGHT * height_;
  const Result r = Compute(authored, horizontal, modifierVolume, width_, height_);
  modifierVolume = r.volume;
  group->spacing = r.spacing;
  group->SetLayoutDirty();
}

// Uses the volume Start left behind, so the result can differ from the term Compute used.
float PercentageSpacing::GetWidthModifier() const { return modifier(modifierVolume, width_, REFERENCE_WIDTH); }
float PercentageSpacing::GetHeightModifier() const { return modifier(modifierVolume, height_, REFERENCE_HEIGHT); }

namespace {
const bool registered = [] {
  using P = PercentageSpacing;
  eng::ComponentType<P>("PercentageSpacing")
      .field("modifierVolume", &P::modifierVolume)
      .field("horizontal", &P::horizontal);
  return true;
}();
}  // namespace
