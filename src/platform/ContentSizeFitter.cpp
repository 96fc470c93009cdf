// Content size fitting and its scene registration.
#include "platform/ContentSizeFitter.h"

#include "platform/ComponentRegistry.h"
#include "platform/EnumField.h"
#include "platform/GameObject.h"
#include "platform/LayoutGroup.h"
#include "platform/LayoutUtility.h"

namespace eng {

// Works on a copy of the size so the other axis is written back unchanged. An Unconstrained axis
// returns before either given size is looked at.
void ContentSizeFitter::FitAxis(int axis, float min, float preferred) {
  FitMode mode = fit(axis);
  if (mode == FitMode::Unconstrained) return;
  float want = mode == FitMode::MinSize ? min : preferred;
  Transform& t = transform();
  Vec2 s = t.size();
  float& current = axis == 0 ? s.x : s.y;
  // Differences under 0.001 count as equal, so float noise does not cause a new setSize on each
  // frame.
  if (std::fabs(current - want) < 0.001f) return;
  current = want;
  t.setSize(s);
}

// With a layout group present the rebuild does the fitting; otherwise each constrained axis is
// measured and sized in turn, x before y.
void ContentSizeFitter::Fit() {
  if (auto* g = gameObject()->GetComponent<LayoutGroup>()) {
    g->ForceRebuild();
    return;
  }
  for (int axis = 0; axis < 2; ++axis)
    if (fit(axis) != FitMode::Unconstrained)
      FitAxis(axis, LayoutUtility::GetMinSize(gameObject(), axis), LayoutUtility::GetPreferredSize(gameObject(), axis));
}

void ContentSizeFitter::LateUpdate() {
  // A layout group on the object fits it as part of its own pass (and not at all while disabled).
  if (gameObject()->GetComponent<LayoutGroup>()) return;
  Fit();
}

// Repeats the comparison of FitAxis without writing anything. The tolerance here must match the
// one there: if this one were tighter, a size that FitAxis leaves alone would never count as idle.
bool ContentSizeFitter::IsIdle() {
  if (gameObject()->GetComponent<LayoutGroup>()) return true;
  Vec2 s = transform().size();
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = fit(axis);
    if (mode == FitMode::Unconstrained) continue;
    float want = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(gameObject(), axis)
                                          : LayoutUtility::GetPreferredSize(gameObject(), axis);
    if (std::fabs((axis == 0 ? s.x : s.y) - want) >= 0.001f) return false;
  }
  return true;
}

namespace {
// The initialiser runs during static initialisation, which registers the component without an
// explicit call.
const bool registered = [] {
  using F = ContentSizeFitter::FitMode;
  auto modes = {std::pair{"Unconstrained", F::Unconstrained}, std::pair{"MinSize", F::MinSize},
                std::pair{"PreferredSize", F::PreferredSize}};
  ComponentType<ContentSizeFitter>("ContentSizeFitter")
      .field("horizontalFit", enumField(&ContentSizeFitter::horizontalFit, modes))
      .field("verticalFit", enumField(&ContentSizeFitter::verticalFit, modes))
      .method("Fit", &ContentSizeFitter::Fit);
  return true;
}();
}  // namespace

}  // namespace eng
