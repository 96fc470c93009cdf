// Turns the frame's pointer events into object events: the topmost raycast target under the
// pointer takes a press; enter/exit follow the pointer also while it is held (dragging a card
// over tiles); a click is a release over the object that took the press, unless a drag began.
// A press held still for a moment, or a right click, is offered to the long-press handler; when
// it takes the press, the pressed control lets go at once and no click or drag follows.
#pragma once
#include <functional>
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
  // Real seconds a press must be held without moving past DRAG_THRESHOLD to be a long press.
  static constexpr float LONG_PRESS_SECONDS = 0.5f;

  // Called with the pointer's window position and button (0 for a held press, 1 for a right
  // click); true when it takes the press. One handler at a time; an empty one removes it.
  using LongPressHandler = std::function<bool(Vec2 position, int button)>;
  static void SetLongPressHandler(LongPressHandler handler);

  // The topmost object under a window point that takes pointer input, or null.
  static GameObject* Raycast(Vec2 screen);
  // The same, with the objects `alsoHit` picks counting as targets too (where they are shown and
  // not covered by a target drawn over them), e.g. to find the picture under a finger.
  static GameObject* Raycast(Vec2 screen, const std::function<bool(GameObject*)>& alsoHit);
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
