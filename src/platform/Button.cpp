// Button states and clicks.
#include "platform/Button.h"

#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace eng {

void Button::Awake() { restScale_ = transform().localScale; }

Graphic* Button::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  if (auto* img = gameObject()->GetComponent<Image>()) return img;
  return gameObject()->GetComponent<Text>();
}

// Turning it off also drops a held press, so turning it on again mid-press does not show the
// button as pressed.
void Button::setInteractable(bool value) {
  interactable = value;
  if (!value) pressed_ = false;
  applyState();
}

bool Button::IsInteractable() const {
  if (!interactable) return false;
  // The walk starts at the button's own object, so a CanvasGroup beside the button counts too; one
  // group that forbids input is enough.
  for (const GameObject* o = gameObject(); o; o = o->parent())
    for (auto& c : o->components())
      if (auto* g = componentAs<CanvasGroup>(c.get()); g && !c->destroyed() && !g->interactable) return false;
  return true;
}

void Button::applyState() {
  Graphic* g = graphic();
  bool on = IsInteractable();
  if (g) g->stateTint = !on ? disabledColor : pressed_ ? pressedColor : hovered_ ? highlightedColor : normalColor;
  bool wantDown = on && pressed_ && pressedScale != 1.0f;
  if (wantDown && !scaledDown_) {
    // Read again at each press, because the scale may have changed since Awake.
    restScale_ = transform().localScale;
    transform().localScale = restScale_ * pressedScale;
    scaledDown_ = true;
  } else if (!wantDown && scaledDown_) {
    transform().localScale = restScale_;
    scaledDown_ = false;
  }
}

// Polled, since a CanvasGroup above can change without telling the button.
void Button::LateUpdate() { applyState(); }

// Must test the same tint and scale conditions as applyState, or frames that still have a change
// to show could be passed over.
bool Button::IsIdle() {
  // What applyState would set is set already.
  bool on = IsInteractable();
  Graphic* g = graphic();
  if (g && g->stateTint != (!on ? disabledColor : pressed_ ? pressedColor : hovered_ ? highlightedColor : normalColor))
    return false;
  return (on && pressed_ && pressedScale != 1.0f) == scaledDown_;
}

void Button::OnDisable() {
  pressed_ = hovered_ = false;
  applyState();
}

void Button::OnPointerDown(PointerEventData&) {
  pressed_ = true;
  applyState();
}

void Button::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  applyState();
}

void Button::OnPointerClick(PointerEventData&) {
  // pressed_ and hovered_ are recorded even while input is forbidden, but a click is dropped here.
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

void Button::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  applyState();
}

void Button::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  applyState();
}

}  // namespace eng
