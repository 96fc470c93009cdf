// A row or a column of children with spacing between them. Children keep their own size along an
// axis unless the group controls it; then they get their preferred size, shrinking towards their
// minimum when space is short and sharing the space left over by their flexible sizes (forced to
// at least 1 with childForceExpand).
#pragma once
#include "platform/LayoutGroup.h"

namespace eng {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  // Last child first.
  bool reverseArrangement = false;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void calculate(int axis) override;
  void arrange(int axis) override;
  void appendSignature(std::vector<float>& sig) const override;
  bool controlsChildSize(int axis) const override { return axis == 0 ? childControlWidth : childControlHeight; }

 private:
  void childSizes(GameObject* child, int axis, float& min, float& preferred, float& flexible) const;
  bool vertical_;
};

}  // namespace eng

namespace eng {
template <class C>
void registerRowFields(ComponentType<C>& type) {
  registerLayoutGroupFields(type);
  type.field("spacing", static_cast<float C::*>(&C::spacing))
      .field("childForceExpandWidth", static_cast<bool C::*>(&C::childForceExpandWidth))
      .field("childForceExpandHeight", static_cast<bool C::*>(&C::childForceExpandHeight))
      .field("childControlWidth", static_cast<bool C::*>(&C::childControlWidth))
      .field("childControlHeight", static_cast<bool C::*>(&C::childControlHeight))
      .field("reverseArrangement", static_cast<bool C::*>(&C::reverseArrangement));
}
}  // namespace eng
