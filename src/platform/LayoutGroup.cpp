// The shared part of the layout groups: which children take part, when to arrange again, and the
// placing of one child along one axis.
#include "platform/LayoutGroup.h"

#include "platform/ContentSizeFitter.h"
#include "platform/GameObject.h"
#include "platform/LayoutUtility.h"

namespace eng {

void FieldReader<RectOffset>::read(RectOffset& out, const Json& j, LoadContext& c) {
  try {
    if (jsonio::isObject(j)) {
      if (auto* v = jsonio::member(j, "left")) out.left = jsonio::toInt(*v);
      if (auto* v = jsonio::member(j, "right")) out.right = jsonio::toInt(*v);
      if (auto* v = jsonio::member(j, "top")) out.top = jsonio::toInt(*v);
      if (auto* v = jsonio::member(j, "bottom")) out.bottom = jsonio::toInt(*v);
    } else if (jsonio::isArray(j) && jsonio::size(j) == 4) {
      out.left = jsonio::toInt(jsonio::at(j, 0));
      out.right = jsonio::toInt(jsonio::at(j, 1));
      out.top = jsonio::toInt(jsonio::at(j, 2));
      out.bottom = jsonio::toInt(jsonio::at(j, 3));
    } else {
      int v = jsonio::toInt(j);
      out = {v, v, v, v};
    }
  } catch (const std::exception& e) {
    c.error(std::string("padding: ") + e.what() + " (expected {left, right, top, bottom}, a list of four or a number)");
  }
}

std::vector<GameObject*> LayoutGroup::rectChildren() const {
  std::vector<GameObject*> out;
  for (auto& ch : gameObject()->children())
    if (ch->activeSelf() && !ch->destroyed() && !LayoutUtility::IgnoresLayout(ch.get())) out.push_back(ch.get());
  return out;
}

void LayoutGroup::gatherChildren() {
  children_.clear();
  for (auto& ch : gameObject()->children())
    if (ch->activeSelf() && !ch->destroyed() && !LayoutUtility::IgnoresLayout(ch.get())) children_.push_back(ch.get());
}

LayoutGroup::Totals LayoutGroup::totals(int axis) {
  gatherChildren();
  calculate(axis);
  return totals_[axis];
}

float LayoutGroup::minSize(int axis) { return totals(axis).min; }

float LayoutGroup::preferredSize(int axis) { return totals(axis).preferred; }

float LayoutGroup::flexibleSize(int axis) { return totals(axis).flexible; }

float LayoutGroup::alignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::startOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  Vec2 s = transform().size();
  float available = axis == 0 ? s.x : s.y;
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * alignmentOnAxis(axis);
}

void LayoutGroup::setChildAlongAxis(GameObject* child, int axis, float pos, float size) {
  Transform& t = child->transform();
  // Keep the child's current size when switching its anchors to the corner.
  Vec2 current = t.size();
  if (axis == 0) {
    t.anchorMin.x = t.anchorMax.x = 0;
    float s = size >= 0 ? size : current.x;
    t.sizeDelta.x = s;
    t.anchoredPosition.x = pos + s * t.pivot.x;
  } else {
    t.anchorMin.y = t.anchorMax.y = 1;
    float s = size >= 0 ? size : current.y;
    t.sizeDelta.y = s;
    t.anchoredPosition.y = -pos - s * (1 - t.pivot.y);
  }
}

void LayoutGroup::rebuild() {
  gatherChildren();
  ContentSizeFitter* fitter = gameObject()->GetComponent<ContentSizeFitter>();
  if (fitter && !fitter->enabled()) fitter = nullptr;
  // Widths first: a flexible grid's height follows from its width.
  for (int axis = 0; axis < 2; ++axis) {
    calculate(axis);
    if (fitter) fitter->FitAxis(axis, totals_[axis].min, totals_[axis].preferred);
    arrange(axis);
  }
}

void LayoutGroup::signature(std::vector<float>& sig, std::vector<const void*>& ids) const {
  const Transform& t = transform();
  Vec2 s = t.size();
  sig.insert(sig.end(), {s.x, s.y, static_cast<float>(padding.left), static_cast<float>(padding.right),
                         static_cast<float>(padding.top), static_cast<float>(padding.bottom),
                         static_cast<float>(childAlignment)});
  if (auto* f = gameObject()->GetComponent<ContentSizeFitter>())
    sig.insert(sig.end(), {f->enabled() ? 1.0f : 0.0f, static_cast<float>(f->horizontalFit),
                           static_cast<float>(f->verticalFit)});
  appendSignature(sig);
  for (auto& child : gameObject()->children()) {
    GameObject* ch = child.get();
    if (!ch->activeSelf() || ch->destroyed() || LayoutUtility::IgnoresLayout(ch)) continue;
    ids.push_back(ch);
    const Transform& ct = ch->transform();
    sig.insert(sig.end(), {ct.pivot.x, ct.pivot.y, ct.anchorMin.x, ct.anchorMin.y, ct.anchorMax.x, ct.anchorMax.y});
    Vec2 cs = ct.size();
    for (int axis = 0; axis < 2; ++axis) {
      if (controlsChildSize(axis)) {
        float min, preferred, flexible;
        LayoutUtility::GetSizes(ch, axis, min, preferred, flexible);
        sig.insert(sig.end(), {min, preferred, flexible});
      } else {
        sig.push_back(axis == 0 ? cs.x : cs.y);
      }
    }
  }
}

void LayoutGroup::LateUpdate() {
  if (!enabled()) return;
  // Taken into buffers kept from frame to frame: this runs for every group every frame.
  scratchSig_.clear();
  scratchIds_.clear();
  signature(scratchSig_, scratchIds_);
  if (!dirty_ && scratchSig_ == lastSig_ && scratchIds_ == lastIds_) return;
  rebuild();
  dirty_ = false;
  // Taken again: the pass itself may have resized the group (a size fitter).
  lastSig_.clear();
  lastIds_.clear();
  signature(lastSig_, lastIds_);
}

bool LayoutGroup::IsIdle() {
  if (!enabled()) return true;
  if (dirty_) return false;
  scratchSig_.clear();
  scratchIds_.clear();
  signature(scratchSig_, scratchIds_);
  return scratchSig_ == lastSig_ && scratchIds_ == lastIds_;
}

namespace {
void rebuildBelow(GameObject* o) {
  for (auto& ch : o->children()) {
    if (!ch->activeSelf() || ch->destroyed()) continue;
    if (auto* g = ch->GetComponent<LayoutGroup>(); g && g->enabled())
      g->ForceRebuild();
    else
      rebuildBelow(ch.get());
  }
}
}  // namespace

void LayoutGroup::ForceRebuild() {
  if (!enabled()) return;
  rebuild();
  dirty_ = false;
  lastSig_.clear();
  lastIds_.clear();
  signature(lastSig_, lastIds_);
  rebuildBelow(gameObject());
}

}  // namespace eng
