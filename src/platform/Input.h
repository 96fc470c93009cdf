// Pointer, touch and key input for the frame: filled from the window's events or injected by the
// script driver and tests through the same path, read by the event system and game code.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/Math.h"

union SDL_Event;

namespace eng {

struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended, Canceled };
  long long fingerId = 0;
  Vec2 position;
  Phase phase = Phase::Began;
};

struct PointerEvent {
  enum class Type { Down, Move, Up, Scroll };
  Type type;
  Vec2 position;  // window pixels, origin bottom-left
  int button = 0;
  float scroll = 0;  // wheel notches, positive away from the player
};

class Input {
 public:
  // Window pixels, origin bottom-left, y up.
  static Vec2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Keys by lower-case name: "space", "p", "x", "n", "s", "l", "f1" .. "f12", "escape", "return".
  static bool GetKey(const std::string& name);
  static bool GetKeyDown(const std::string& name);
  static int touchCount();
  static Touch GetTouch(int index);
  static inline bool multiTouchEnabled = false;
  // Text typed this frame (UTF-8), for input fields; "\b" marks a backspace.
  static const std::string& inputString();

  // Synthetic input (script driver, tests): handled exactly like window events.
  static void InjectPointerDown(Vec2 position, int button = 0);
  static void InjectPointerMove(Vec2 position);
  static void InjectPointerUp(Vec2 position, int button = 0);
  static void InjectScroll(Vec2 position, float notches);
  static void InjectKey(const std::string& name);
  static void InjectText(const std::string& text);

  // Engine internals.
  // Nothing injected waits for the next frame and no button, key or finger is held.
  static bool Quiet();
  static void BeginFrame();
  static void HandleEvent(const SDL_Event& event, int windowHeight);
  static const std::vector<PointerEvent>& pointerEvents();
  static void Reset();
};

}  // namespace eng
