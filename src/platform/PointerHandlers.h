// Pointer event interfaces: a component that implements one receives that event when the pointer
// acts on its object (or on a child that does not handle it itself).
#pragma once
#include "platform/Math.h"
#include "platform/Ref.h"

namespace eng {

class GameObject;

struct PointerEventData {
  Vec2 position;       // window pixels, origin bottom-left
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the previous event
  int button = 0;
  bool dragging = false;
  // The object the press went to (the handler's object), and the one under the pointer now.
  Ref<GameObject> pressed;
  Ref<GameObject> hovered;
  float scrollDelta = 0;  // wheel, in notches (positive: away from the user)
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
// Receives typed text and keys while it holds the keyboard focus (input fields).
struct IKeyboardFocusHandler {
  virtual ~IKeyboardFocusHandler() = default;
  virtual void OnTextInput(const std::string& text) = 0;
  virtual void OnFocusLost() = 0;
};

}  // namespace eng
