// Scene registration of LayoutElement.
#include "platform/LayoutElement.h"

#include "platform/ComponentRegistry.h"

namespace eng {
namespace {
// Runs during static initialisation: the lambda registers the seven overrides under the names
// scene files use, and the bool it returns exists only so that the call has a variable to
// initialise.
const bool registered = [] {
  ComponentType<LayoutElement>("LayoutElement")
      .field("ignoreLayout", &LayoutElement::ignoreLayout)
      .field("minWidth", &LayoutElement::minWidth)
      .field("minHeight", &LayoutElement::minHeight)
      .field("preferredWidth", &LayoutElement::preferredWidth)
      .field("preferredHeight", &LayoutElement::preferredHeight)
      .field("flexibleWidth", &LayoutElement::flexibleWidth)
      .field("flexibleHeight", &LayoutElement::flexibleHeight);
  return true;
}();
}  // namespace
}  // namespace eng
