// Slider value, pointer handling, look and scene registration.
#include "platform/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/CanvasGroup.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace eng {

// Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer
// presses and drags go through moveTo, which turns a screen point into a value for setValue; that
// clamps it, updates the look and notifies listeners. pressed_ and dragging_ link the events of
// one gesture, so a release or drag counts only after an accepted start.
float Slider::clampValue(float value) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN would pass through clamp and never compare equal to the stored value.
  if (std::isnan(value)) value = lo;
  value = std::clamp(value, lo, hi);
  return wholeNumbers ? std::round(value) : value;
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also works for a reversed range: with 10 to 0, a value of 8 gives -2 / -10, or 0.2.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// One enabled CanvasGroup that isn't interactable, on this object or any ancestor, is enough to
// block the slider.
bool Slider::IsInteractable() const {
  if (!interactable) return false;
  for (const GameObject* o = gameObject(); o; o = o->parent())
    for (auto* g : o->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

void Slider::setValue(float value) {
  const float v = clampValue(value);
  // An unchanged value ends here, so a listener that sets the same value again causes no endless
  // calls.
  if (v == value_) return;
  value_ = v;
  applyVisuals();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = clampValue(value);
  applyVisuals();
}

// Applies the registered "value" without calling listeners.
void Slider::Awake() { SetValueWithoutNotify(startValue); }

void Slider::applyVisuals() {
  const float t = normalizedValue();
  if (GameObject* fill = fillRect.get()) {
    Transform& r = fill->transform();
    // Stretches the fill from the left edge to t; zero offset and size keep its width equal to
    // that share of the parent. Vertical placement stays as set.
    r.anchorMin = {0, r.anchorMin.y};
    r.anchorMax = {t, r.anchorMax.y};
    r.anchoredPosition.x = 0;
    r.sizeDelta.x = 0;
  }
  if (GameObject* handle = handleRect.get()) {
    Transform& r = handle->transform();
    r.anchorMin = {t, r.anchorMin.y};
    r.anchorMax = {t, r.anchorMax.y};
    r.anchoredPosition.x = 0;
  }
}

void Slider::moveTo(Vec2 screen) {
  Vec2 local;
  if (!gameObject()->transform().screenToLocal(screen, local)) return;
  const Rect r = gameObject()->transform().rect();
  if (r.w <= 0) return;
  // On a slider 200 wide, a point 50 from the left gives 0.25, which is 2.5 in a range of 0 to 10,
  // or 3 with wholeNumbers.
  const float t = std::clamp((local.x - r.x) / r.w, 0.0f, 1.0f);
  setValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  pressed_ = true;
  moveTo(e.position);
}

// Runs even if the slider was blocked during the press, so an accepted press still gets its
// onRelease.
void Slider::OnPointerUp(PointerEventData&) {
  if (!pressed_) return;
  pressed_ = false;
  dragging_ = false;
  onRelease.Invoke(value_);
}

void Slider::OnBeginDrag(PointerEventData& e) {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  dragging_ = true;
  moveTo(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!dragging_ || !IsInteractable() || !isActiveAndEnabled()) return;
  moveTo(e.position);
}

void Slider::OnEndDrag(PointerEventData&) { dragging_ = false; }

namespace {
const bool registered = [] {
  ComponentType<Slider>("Slider")
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("interactable", &Slider::interactable)
      .field("value", &Slider::startValue)
      .field("onValueChanged", &Slider::onValueChanged)
      .field("onRelease", &Slider::onRelease)
      .method("setValue", &Slider::setValue);
  return true;
}();
}  // namespace

}  // namespace eng
