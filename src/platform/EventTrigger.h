// Pointer events of an object bound to operations in the scene (or to listeners in code):
// pointer down, up, click, enter, exit, and the drag events.
#pragma once
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/PointerHandlers.h"

namespace eng {

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
 public:
  Event<> pointerDown, pointerUp, pointerClick, pointerEnter, pointerExit;

  void OnPointerDown(PointerEventData&) override { pointerDown.Invoke(); }
  void OnPointerUp(PointerEventData&) override { pointerUp.Invoke(); }
  void OnPointerClick(PointerEventData&) override { pointerClick.Invoke(); }
  void OnPointerEnter(PointerEventData&) override { pointerEnter.Invoke(); }
  void OnPointerExit(PointerEventData&) override { pointerExit.Invoke(); }
};

}  // namespace eng
