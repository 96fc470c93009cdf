// Layout sizes of objects, gathered from their components.
#include "platform/LayoutUtility.h"

#include <algorithm>

#include "platform/ContentSizeFitter.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/LayoutElement.h"
#include "platform/LayoutGroup.h"
#include "platform/Text.h"

namespace eng {
namespace {
// Asked for every child of every layout group each frame: no lists are made.
template <class T>
T* firstEnabled(const GameObject* o) {
  for (auto& c : o->components())
    if (c->enabled())
      if (auto* t = componentAs<T>(c.get()); t && !c->destroyed()) return t;
  return nullptr;
}
LayoutElement* element(const GameObject* o) { return firstEnabled<LayoutElement>(o); }
LayoutGroup* group(const GameObject* o) { return firstEnabled<LayoutGroup>(o); }
}  // namespace

bool LayoutUtility::IgnoresLayout(const GameObject* o) {
  LayoutElement* e = element(o);
  return e && e->ignoreLayout;
}

float LayoutUtility::GetMinSize(GameObject* o, int axis) {
  if (!o) return 0;
  if (LayoutElement* e = element(o); e && e->min(axis) >= 0) return e->min(axis);
  if (LayoutGroup* g = group(o)) return g->minSize(axis);
  return 0;
}

namespace {
// What an object shows asks for, besides a layout group's own preferred size.
float contentPreferred(GameObject* o, int axis, float p) {
  if (Text* t = o->GetComponent<Text>(); t && t->enabled()) {
    Vec2 s = t->preferredSize();
    p = std::max(p, axis == 0 ? s.x : s.y);
  }
  if (Image* img = o->GetComponent<Image>(); img && img->enabled() && img->sprite) {
    if (img->type == Image::Type::Sliced) {
      const auto& b = img->sprite->border();  // left, bottom, right, top
      p = std::max(p, (axis == 0 ? b[0] + b[2] : b[1] + b[3]) * img->sliceScale);
    } else {
      Vec2 n = img->sprite->nativeSize();
      p = std::max(p, axis == 0 ? n.x : n.y);
    }
  }
  return p;
}
}  // namespace

float LayoutUtility::GetPreferredSize(GameObject* o, int axis) {
  if (!o) return 0;
  float min = GetMinSize(o, axis);
  if (LayoutElement* e = element(o); e && e->preferred(axis) >= 0) return std::max(min, e->preferred(axis));
  float p = 0;
  if (LayoutGroup* g = group(o)) p = std::max(p, g->preferredSize(axis));
  return std::max(min, contentPreferred(o, axis, p));
}

void LayoutUtility::GetSizes(GameObject* o, int axis, float& min, float& preferred, float& flexible) {
  min = preferred = flexible = 0;
  if (!o) return;
  LayoutElement* e = element(o);
  LayoutGroup* g = group(o);
  LayoutGroup::Totals totals;
  // The group is asked only for what the element does not set.
  if (g && !(e && e->min(axis) >= 0 && e->preferred(axis) >= 0 && e->flexible(axis) >= 0)) totals = g->totals(axis);
  min = e && e->min(axis) >= 0 ? e->min(axis) : totals.min;
  if (e && e->preferred(axis) >= 0)
    preferred = std::max(min, e->preferred(axis));
  else
    preferred = std::max(min, contentPreferred(o, axis, std::max(0.0f, totals.preferred)));
  flexible = e && e->flexible(axis) >= 0 ? e->flexible(axis) : totals.flexible;
}

float LayoutUtility::GetFlexibleSize(GameObject* o, int axis) {
  if (!o) return 0;
  if (LayoutElement* e = element(o); e && e->flexible(axis) >= 0) return e->flexible(axis);
  if (LayoutGroup* g = group(o)) return g->flexibleSize(axis);
  return 0;
}

void LayoutUtility::RebuildNow(GameObject* o) {
  if (!o) return;
  if (LayoutGroup* g = group(o)) {
    g->ForceRebuild();  // runs the fitter on the same object too
    return;
  }
  if (auto* f = o->GetComponent<ContentSizeFitter>(); f && f->enabled()) f->Fit();
}

}  // namespace eng
