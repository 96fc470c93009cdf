// Four panels around the visible part of the target, in the spotlight's own rectangle.
#include "tutorial/TutorialSpotlight.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/Clipper.h"

using namespace eng;

// Dims a screen except for a hole over the target. Awake builds four image panels once; LateUpdate
// then asks visibleTarget for the unclipped part of the target in window pixels, converts it to
// local units and stretches the panels around it. OnEnable runs the same update, so the panels fit
// as soon as the spotlight is enabled. Without a visible target the hole shrinks to nothing and
// the panels cover everything.
void TutorialSpotlight::Awake() {
  static const char* const NAMES[] = {"Below", "Above", "Left", "Right"};
  for (size_t i = 0; i < panels_.size(); ++i) {
    GameObject* o = GameObject::Create(NAMES[i], gameObject());
    // Indexes 0 to 3 put the panels ahead of other children the spotlight already has.
    o->SetSiblingIndex(static_cast<int>(i));
    Image* image = o->AddComponent<Image>();
    image->color = color;
    panels_[i] = image->ref<Image>();
  }
  if (blockHole && !GetComponent<Image>()) {
    // A clear catcher over the whole screen: the hole shows the screen but takes no presses.
    Image* catcher = gameObject()->AddComponent<Image>();
    catcher->color = Palette::Get("clear");
  }
}

Rect TutorialSpotlight::visibleTarget() const {
  GameObject* t = target.get();
  if (!t || !t->activeInHierarchy()) return {};
  Rect r = t->transform().worldRect();
  // Every ancestor is checked, since scroll views can be nested and each one may cut off more.
  for (GameObject* p = t->parent(); p; p = p->parent())
    for (const auto& c : p->components()) {
      auto* clip = dynamic_cast<IClipper*>(c.get());
      Rect m;
      if (!clip || !c->enabled() || !clip->clipRect(m)) continue;
      // The overlap of the two rectangles: a target from x 0 to 100 in a clip from 40 to 200
      // leaves 40 to 100.
      const float x0 = std::max(r.x, m.x), y0 = std::max(r.y, m.y);
      const float x1 = std::min(r.x + r.w, m.x + m.w), y1 = std::min(r.y + r.h, m.y + m.h);
      if (x1 <= x0 || y1 <= y0) return {};
      r = {x0, y0, x1 - x0, y1 - y0};
    }
  // Padding is added after clipping, so the hole may reach past the clip's edge by that much. At
  // scale 0.5 a padding of 16 adds 8 on each side.
  const float pad = padding * transform().lossyScale().y;
  return {r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad};
}

void TutorialSpotlight::LateUpdate() {
  Transform& t = transform();
  const Rect all = t.rect();
  // The hole in local units, inside the spotlight's rectangle.
  Rect h{all.x + all.w / 2, all.y + all.h / 2, 0, 0};
  hole_ = visibleTarget();
  if (hole_.w > 0 && hole_.h > 0) {
    Vec2 a, b;
    if (t.screenToLocal({hole_.x, hole_.y}, a) && t.screenToLocal({hole_.x + hole_.w, hole_.y + hole_.h}, b)) {
      // Min and max make the order of the two corners irrelevant, and the clamp keeps the hole
      // inside the spotlight, so a target partly off it gives no negative panel sizes.
      const float x0 = std::clamp(std::min(a.x, b.x), all.x, all.x + all.w);
      const float x1 = std::clamp(std::max(a.x, b.x), all.x, all.x + all.w);
      const float y0 = std::clamp(std::min(a.y, b.y), all.y, all.y + all.h);
      const float y1 = std::clamp(std::max(a.y, b.y), all.y, all.y + all.h);
      h = {x0, y0, x1 - x0, y1 - y0};
    }
  } else {
    hole_ = {};
  }
  // Below and above take the full width; left and right fill only the hole's height, so no two
  // panels overlap and darken twice. With an empty hole in the middle of a 100 by 100 area, below
  // and above are 50 high each and the sides have no height.
  const Rect parts[4] = {
      {all.x, all.y, all.w, h.y - all.y},                              // below
      {all.x, h.y + h.h, all.w, all.y + all.h - (h.y + h.h)},          // above
      {all.x, h.y, h.x - all.x, h.h},                                  // left
      {h.x + h.w, h.y, all.x + all.w - (h.x + h.w), h.h},              // right
  };
  for (size_t i = 0; i < panels_.size(); ++i) {
    Image* image = panels_[i].get();
    if (!image) continue;
    Transform& p = image->transform();
    // Anchored at the spotlight's pivot, so positions are in the spotlight's local units.
    p.anchorMin = p.anchorMax = t.pivot;
    // The pivot is the lower left corner, the point that x and y of each part describe.
    p.pivot = {0, 0};
    p.anchoredPosition = {parts[i].x, parts[i].y};
    p.sizeDelta = {std::max(0.0f, parts[i].w), std::max(0.0f, parts[i].h)};
  }
}

namespace {
const bool registered = [] {
  using S = TutorialSpotlight;
  eng::ComponentType<S>("TutorialSpotlight")
      .field("target", &S::target)
      .field("color", &S::color)
      .field("padding", &S::padding)
      .field("blockHole", &S::blockHole);
  return true;
}();
}  // namespace
