// Row and column arrangement shared by the horizontal and vertical layout groups.
#include "platform/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/LayoutUtility.h"

namespace eng {

// Measures and places children in a single row or column. calculate sums up the children's sizes
// into totals, and arrange reads those totals back to divide the real space, so calculate has to
// run first for an axis. Both take each child's numbers from childSizes, which keeps them in
// agreement. A child whose size the group does not control counts with its current size as minimum
// and preferred; forced expansion then enlarges its slot, not the child itself.
void HorizontalOrVerticalLayoutGroup::childSizes(GameObject* child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
  bool control = controlsChildSize(axis);
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  if (!control) {
    Vec2 s = child->transform().size();
    min = preferred = axis == 0 ? s.x : s.y;
    flexible = 0;
  } else {
    LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
  }
  if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::calculate(int axis) {
  float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  float totalMin = pad, totalPref = pad, totalFlex = 0;
  // Along the other axis each child spans the group on its own; along the main axis they add up.
  bool alongOtherAxis = vertical_ ^ (axis == 1);
  for (GameObject* ch : children_) {
    float min, pref, flex;
    childSizes(ch, axis, min, pref, flex);
    if (alongOtherAxis) {
      // Padding is part of each candidate, so the largest child decides the total.
      totalMin = std::max(min + pad, totalMin);
      totalPref = std::max(pref + pad, totalPref);
      totalFlex = std::max(flex, totalFlex);
    } else {
      totalMin += min + spacing;
      totalPref += pref + spacing;
      totalFlex += flex;
    }
  }
  // n children have n - 1 gaps, so the last spacing comes off: 50 and 70 with spacing 10 and
  // padding 20 make 150. An empty group added none and keeps just its padding.
  if (!alongOtherAxis && !children_.empty()) {
    totalMin -= spacing;
    totalPref -= spacing;
  }
  // A child may prefer less than its minimum; this keeps the range arrange divides by from being
  // negative.
  totalPref = std::max(totalMin, totalPref);
  setTotals(axis, totalMin, totalPref, totalFlex);
}

void HorizontalOrVerticalLayoutGroup::arrange(int axis) {
  Vec2 s = transform().size();
  float size = axis == 0 ? s.x : s.y;
  bool control = controlsChildSize(axis);
  float alignment = alignmentOnAxis(axis);
  // True for a column on axis 0 and a row on axis 1, where the children do not follow one another.
  bool alongOtherAxis = vertical_ ^ (axis == 1);
  int n = static_cast<int>(children_.size());
  auto childAt = [&](int i) { return children_[reverseArrangement ? n - 1 - i : i]; };

  if (alongOtherAxis) {
    float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
    for (int i = 0; i < n; ++i) {
      GameObject* ch = childAt(i);
      float min, pref, flex;
      childSizes(ch, axis, min, pref, flex);
      // A child without flexible size stops at its preferred size, a flexible one may fill the
      // inner space, and neither goes below its minimum even if that overflows.
      float required = std::clamp(inner, min, flex > 0 ? std::max(min, size) : std::max(min, pref));
      float start = startOffset(axis, required);
      if (control) {
        setChildAlongAxis(ch, axis, start, required);
      } else {
        Vec2 cs = ch->transform().size();
        // Places the child inside its slot by the alignment fraction: 80 in a slot of 200 at 0.5
        // starts 60 in.
        float offsetInCell = (required - (axis == 0 ? cs.x : cs.y)) * alignment;
        setChildAlongAxis(ch, axis, start + offsetInCell);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float flexMultiplier = 0;
  float surplus = size - totalPreferred(axis);
  if (surplus > 0) {
    // With nothing flexible the whole line is aligned as one block; otherwise the surplus is
    // shared, so 60 over a flexible total of 3 gives 20 per unit.
    if (totalFlexible(axis) == 0)
      pos = startOffset(axis, totalPreferred(axis) - (axis == 0 ? padding.horizontal() : padding.vertical()));
    else if (totalFlexible(axis) > 0)
      flexMultiplier = surplus / totalFlexible(axis);
  }
  // Between the minimum and preferred totals the children shrink together.
  float minMaxLerp = 0;
  // Equal totals would divide by zero. With totals of 100 and 200 and a size of 150 the factor is
  // 0.5, so a child ranging from 40 to 80 gets 60.
  if (totalMin(axis) != totalPreferred(axis))
    minMaxLerp = std::clamp((size - totalMin(axis)) / (totalPreferred(axis) - totalMin(axis)), 0.0f, 1.0f);
  for (int i = 0; i < n; ++i) {
    GameObject* ch = childAt(i);
    float min, pref, flex;
    childSizes(ch, axis, min, pref, flex);
    float childSize = lerp(min, pref, minMaxLerp) + flex * flexMultiplier;
    if (control) {
      setChildAlongAxis(ch, axis, pos, childSize);
    } else {
      Vec2 cs = ch->transform().size();
      float offsetInCell = (childSize - (axis == 0 ? cs.x : cs.y)) * alignment;
      setChildAlongAxis(ch, axis, pos + offsetInCell);
    }
    // Advances by the slot, not the child's own size, so uncontrolled children keep to their
    // slots.
    pos += childSize + spacing;
  }
}

void HorizontalOrVerticalLayoutGroup::appendSignature(std::vector<float>& sig) const {
  // vertical_ is left out, as it is set at construction and does not change.
  sig.insert(sig.end(), {spacing, childForceExpandWidth ? 1.0f : 0.0f, childForceExpandHeight ? 1.0f : 0.0f,
                         childControlWidth ? 1.0f : 0.0f, childControlHeight ? 1.0f : 0.0f,
                         reverseArrangement ? 1.0f : 0.0f});
}

}  // namespace eng
