// Turns the frame's pointer events into object events: the topmost raycast target under the
// pointer takes a press; enter/exit follow the pointer also while it is held (dragging a card
// over tiles); a click is a release over the object that took the press, unless a drag began.
#pragma once
#include <string>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace eng {

class GameObject;
class Component;
struct IKeyboardFocusHandler;

class EventSystem {
 public:
  // Pixels the pointer must travel before a press becomes a drag.
  static constexpr float DRAG_THRESHOLD = 10;

  // The topmost object under a window point that takes pointer input, or null.
  static GameObject* Raycast(Vec2 screen);
  static GameObject* pressedObject();
  static GameObject* hoveredObject();
  static bool isPointerDown();

  static void SetKeyboardFocus(Component* handler);
  static Component* keyboardFocus();

  // Engine internals.
  static void Process();
  static void Reset();
};

}  // namespace eng
