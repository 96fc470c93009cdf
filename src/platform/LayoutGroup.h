// Base of the layout groups: arranges the active children of its object inside its rectangle
// (minus the padding), anchoring each child to the group's top-left corner. The arrangement is
// redone in LateUpdate whenever something that affects it changed (a cheap signature of the
// group's size, settings and children), and at once on ForceRebuild. A disabled group leaves its
// children where they are.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EnumField.h"
#include "platform/Math.h"

namespace eng {

class GameObject;

// Where the children sit when they do not fill the group.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};

// Insets in reference units.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

// A padding is written {"left": 10, "right": 10, "top": 20, "bottom": 0}, [left, right, top, bottom]
// or one number for all four.
template <>
struct FieldReader<RectOffset> {
  static void read(RectOffset& out, const Json& j, LoadContext& c);
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Arranges again at the next LateUpdate.
  void SetLayoutDirty() { dirty_ = true; }
  // Arranges now (also nested groups below), unless the group is disabled.
  void ForceRebuild();

  // What the group needs along an axis (0 horizontal, 1 vertical): padding plus children plus
  // spacing. The vertical values may depend on the current width (a flexible grid).
  float minSize(int axis);
  float preferredSize(int axis);
  float flexibleSize(int axis);
  Vec2 preferredSize() { return {preferredSize(0), preferredSize(1)}; }
  struct Totals {
    float min = 0, preferred = 0, flexible = 0;
  };
  // The three sizes along an axis from one calculation.
  Totals totals(int axis);

  // The children that take part: active, not destroyed, not marked ignoreLayout.
  std::vector<GameObject*> rectChildren() const;

  void OnEnable() override { dirty_ = true; }
  void LateUpdate() override;
  bool IsIdle() override;

 protected:
  // Fills totals_[axis] for the children in children_.
  virtual void calculate(int axis) = 0;
  // Positions (and sizes, where controlled) the children along an axis.
  virtual void arrange(int axis) = 0;
  // Settings of the subclass that change the arrangement.
  virtual void appendSignature(std::vector<float>& sig) const = 0;
  // Whether the group sets its children's size along an axis (their preferred sizes then matter).
  virtual bool controlsChildSize(int axis) const = 0;

  // Alignment share along an axis: 0 start (left / top), 0.5 middle, 1 end.
  float alignmentOnAxis(int axis) const;
  // Offset from the group's left (axis 0) or top (axis 1) edge at which a block of
  // `requiredSpaceWithoutPadding` starts, given the alignment.
  float startOffset(int axis, float requiredSpaceWithoutPadding) const;
  // Anchors the child to the top-left corner and places its near edge at `pos` from the group's
  // left/top edge; with size >= 0 the child's size along the axis is set too.
  static void setChildAlongAxis(GameObject* child, int axis, float pos, float size = -1);
  float totalMin(int axis) const { return totals_[axis].min; }
  float totalPreferred(int axis) const { return totals_[axis].preferred; }
  float totalFlexible(int axis) const { return totals_[axis].flexible; }
  void setTotals(int axis, float min, float preferred, float flexible) { totals_[axis] = {min, preferred, flexible}; }

  std::vector<GameObject*> children_;

 private:
  // children_ = rectChildren(), in place.
  void gatherChildren();
  void rebuild();
  class SignatureSink;
  // What the arrangement depends on: the group's size and settings, its children and their sizes.
  void signature(SignatureSink& sink);
  void takeSignature();
  // The signature differs from the one taken at the last arrangement.
  bool signatureChanged();
  Totals totals_[2];
  bool dirty_ = true;
  std::vector<float> lastSig_;
  std::vector<const void*> lastIds_;
  std::vector<float> groupSig_;  // the subclass's settings, taken each time
};

// Scene fields every layout group has; called from each concrete group's registration.
template <class C>
void registerLayoutGroupFields(ComponentType<C>& type) {
  using A = TextAnchor;
  type.field("padding", static_cast<RectOffset C::*>(&C::padding))
      .field("childAlignment",
             enumField(static_cast<TextAnchor C::*>(&C::childAlignment),
                       {{"UpperLeft", A::UpperLeft}, {"UpperCenter", A::UpperCenter}, {"UpperRight", A::UpperRight},
                        {"MiddleLeft", A::MiddleLeft}, {"MiddleCenter", A::MiddleCenter},
                        {"MiddleRight", A::MiddleRight}, {"LowerLeft", A::LowerLeft},
                        {"LowerCenter", A::LowerCenter}, {"LowerRight", A::LowerRight}}))
      .method("SetLayoutDirty", static_cast<void (C::*)()>(&C::SetLayoutDirty))
      .method("ForceRebuild", static_cast<void (C::*)()>(&C::ForceRebuild));
}

}  // namespace eng
