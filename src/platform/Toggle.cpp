// Toggle state, its look and its scene registration.
#include "platform/Toggle.h"

#include "platform/CanvasGroup.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Image.h"

namespace eng {

// Walks from this object up to the root: one enabled CanvasGroup with interactable off blocks the
// toggle, while a disabled group has no say.
bool Toggle::IsInteractable() const {
  if (!interactable) return false;
  for (const GameObject* o = gameObject(); o; o = o->parent())
    for (auto* g : o->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

void Toggle::applyState() {
  if (Graphic* g = graphic.get(); g && g->enabled() != isOn) g->SetEnabled(isOn);
  Graphic* bg = targetGraphic.get();
  // With no targetGraphic set, the Image on the toggle's own object takes the tint.
  if (!bg && gameObject()) bg = gameObject()->GetComponent<Image>();
  if (bg) bg->stateTint = IsInteractable() ? Color{1, 1, 1, 1} : disabledColor;
}

// State and look are updated before the event, so listeners see the new value, and a listener that
// sets the same value again returns at once.
void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  applyState();
  onValueChanged.Invoke(isOn);
}

// No equality test: the look is applied even when the value is unchanged.
void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  applyState();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  setIsOn(!isOn);
}

namespace {
// The initialiser registers the type during static initialisation; the bool only gives it
// something to initialise.
const bool registered = [] {
  ComponentType<Toggle>("Toggle")
      .field("isOn", &Toggle::isOn)
      .field("graphic", &Toggle::graphic)
      .field("targetGraphic", &Toggle::targetGraphic)
      .field("interactable", &Toggle::interactable)
      .field("disabledColor", &Toggle::disabledColor)
      .field("onValueChanged", &Toggle::onValueChanged)
      .method("setIsOn", &Toggle::setIsOn);
  return true;
}();
}  // namespace

}  // namespace eng
