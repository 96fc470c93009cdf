// A pressable control: click listeners, interactable state, a colour tint for normal, highlighted,
// pressed and disabled, and a small press-down scale so every tap answers at once.
#pragma once
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Graphic.h"
#include "platform/PointerHandlers.h"

namespace eng {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
 public:
  Event<> onClick;
  bool interactable = true;
  // The graphic that shows the state; the Image or Text on the same object when not set.
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.8f, 0.8f, 0.8f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
  float pressedScale = 0.96f;

  void setInteractable(bool value);
  // Interactable, and no CanvasGroup above forbids it.
  bool IsInteractable() const;

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  bool IsIdle() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 private:
  Graphic* graphic() const;
  void applyState();
  bool hovered_ = false, pressed_ = false;
  bool scaledDown_ = false;
  Vec3 restScale_{1, 1, 1};
};

}  // namespace eng
