// A container as big as the children it holds.
#include "shell/ParentFitter.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

using namespace eng;

void ParentFitter::Start() { CheckForChanges(); }

void ParentFitter::CheckForChanges() {
  Transform& own = transform();
  // The box always holds the object's own pivot; the children are measured in the same space.
  float left = 0, right = 0, bottom = 0, top = 0;
  for (auto& child : gameObject()->children()) {
    Transform& t = child->transform();
    const Vec2 size = t.size();
    // The child's centre in this object's space.
    const Vec3 p = t.localPosition();
    const float cx = p.x + (0.5f - t.pivot.x) * size.x;
    const float cy = p.y + (0.5f - t.pivot.y) * size.y;
    left = std::min(left, cx - size.x / 2);
    right = std::max(right, cx + size.x / 2);
    bottom = std::min(bottom, cy - size.y / 2);
    top = std::max(top, cy + size.y / 2);
  }
  own.setSize({right - left, top - bottom});
}

namespace {
const bool registered = [] {
  eng::ComponentType<ParentFitter>("ParentFitter").method("CheckForChanges", &ParentFitter::CheckForChanges);
  return true;
}();
}  // namespace
