// Scene registration of the horizontal layout group.
#include "platform/HorizontalLayoutGroup.h"

namespace eng {
namespace {
const bool registered = [] {
  ComponentType<HorizontalLayoutGroup> type("HorizontalLayoutGroup");
  registerRowFields(type);
  return true;
}();
}  // namespace
}  // namespace eng
