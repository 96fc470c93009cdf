// An on/off switch: a click flips `isOn`, the `graphic` (a checkmark) shows while it is on, and
// onValueChanged announces the new state. Not interactable, it ignores clicks and its background
// takes the disabled tint.
#pragma once
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Graphic.h"
#include "platform/PointerHandlers.h"

namespace eng {

class Toggle : public Component, public IPointerClickHandler {
 public:
  // Read it freely; change it with setIsOn so that listeners hear of it.
  bool isOn = true;
  Ref<Graphic> graphic;
  // The background that takes the disabled tint; the Image on the same object when not set.
  Ref<Graphic> targetGraphic;
  bool interactable = true;
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
  Event<bool> onValueChanged;

  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  bool IsInteractable() const;

  void OnEnable() override { applyState(); }
  void LateUpdate() override { applyState(); }
  void OnPointerClick(PointerEventData& e) override;

 private:
  void applyState();
};

}  // namespace eng
