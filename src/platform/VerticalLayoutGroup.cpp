// Scene registration of the vertical layout group.
#include "platform/VerticalLayoutGroup.h"

namespace eng {
namespace {
const bool registered = [] {
  ComponentType<VerticalLayoutGroup> type("VerticalLayoutGroup");
  registerRowFields(type);
  return true;
}();
}  // namespace
}  // namespace eng
