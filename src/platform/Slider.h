// A horizontal slider: a press on its track puts the value where the finger is, a drag moves it,
// and the fill and handle follow. The value runs from minValue to maxValue (whole numbers only when
// asked) and every change is announced by onValueChanged. A drag on a slider inside a scroll view
// moves the slider, not the view. Not interactable, it ignores the pointer.
#pragma once
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/PointerHandlers.h"

namespace eng {

class GameObject;

class Slider : public Component, public IPointerDownHandler, public IPointerUpHandler, public IBeginDragHandler,
               public IDragHandler, public IEndDragHandler {
 public:
  // Stretched from the track's left edge to the value (its right anchor follows the value).
  Ref<GameObject> fillRect;
  // Centred on the value (its anchors follow it across the track).
  Ref<GameObject> handleRect;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  // The value, after every change (a press, a drag or setValue).
  Event<float> onValueChanged;
  // The value once the finger lifts after a press or a drag on the slider (a time to save it).
  Event<float> onRelease;

  float value() const { return value_; }
  // Held within minValue..maxValue (rounded for whole numbers); announced when it changes.
  void setValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  bool IsInteractable() const;
  bool isDragging() const { return dragging_; }

  // The value the scene starts with.
  float startValue = 0;

  void Awake() override;
  void OnEnable() override { applyVisuals(); }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  float clampValue(float value) const;
  void applyVisuals();
  void moveTo(Vec2 screen);
  float value_ = 0;
  bool dragging_ = false;
  bool pressed_ = false;
};

}  // namespace eng
