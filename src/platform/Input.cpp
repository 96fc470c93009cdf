// Input state for one frame, from SDL events and from injected events alike.
#include "platform/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <functional>

namespace eng {
namespace {
// Keeps one shared input state and fills it from SDL events and from injected calls. Some of it
// lasts (held buttons, held keys, touches, mouse position); the rest describes one frame (down,
// up, keysDown, events, text). BeginFrame clears the one-frame part and then runs the queued
// injections, so window events for a frame must be handed to HandleEvent after it, or their
// presses would be wiped before game code reads them. Button presses, moves and releases from both
// sources end in pointer(), which keeps the held and down flags in step with the event list.
struct InputState {
  Vec2 mouse;
  bool held[5] = {};
  bool down[5] = {};
  bool up[5] = {};
  std::set<std::string> keysHeld, keysDown;
  std::vector<Touch> touches;
  std::vector<PointerEvent> events;
  std::string text;
  // Injected input waits for the next frame, as window events do.
  std::vector<std::function<void()>> pending;
};
// Built on first use, so a call made during static initialisation already finds it. Access is not
// locked, so all calls belong on one thread.
InputState& S() {
  static InputState s;
  return s;
}
// The lambda takes unsigned char because tolower is undefined for negative values, which bytes of
// non-ASCII key names can be where char is signed.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
void pointer(PointerEvent::Type type, Vec2 p, int button) {
  auto& s = S();
  s.mouse = p;
  // The flag arrays have five entries, so a button outside 0 to 4 is recorded as the nearest one:
  // 7 becomes 4, in the event as well.
  button = std::clamp(button, 0, 4);
  if (type == PointerEvent::Type::Down) {
    s.held[button] = true;
    s.down[button] = true;
  } else if (type == PointerEvent::Type::Up) {
    s.held[button] = false;
    s.up[button] = true;
  }
  s.events.push_back({type, p, button});
}
int sdlButton(int b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : 2; }
}  // namespace

Vec2 Input::mousePosition() { return S().mouse; }
// Unlike pointer(), the queries do not clamp: an index outside 0 to 4 answers false.
bool Input::GetMouseButton(int b) { return b >= 0 && b < 5 && S().held[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 5 && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 5 && S().up[b]; }
bool Input::GetKey(const std::string& n) { return S().keysHeld.count(lower(n)) > 0; }
bool Input::GetKeyDown(const std::string& n) { return S().keysDown.count(lower(n)) > 0; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  auto& t = S().touches;
  // A default Touch has phase Began, so check the index against touchCount() before trusting the
  // phase.
  return (i >= 0 && i < static_cast<int>(t.size())) ? t[i] : Touch{};
}
const std::string& Input::inputString() { return S().text; }
const std::vector<PointerEvent>& Input::pointerEvents() { return S().events; }

void Input::InjectPointerDown(Vec2 p, int b) {
  S().pending.push_back([p, b] { pointer(PointerEvent::Type::Down, p, b); });
}
void Input::InjectPointerMove(Vec2 p) {
  S().pending.push_back([p] { pointer(PointerEvent::Type::Move, p, 0); });
}
void Input::InjectPointerUp(Vec2 p, int b) {
  S().pending.push_back([p, b] { pointer(PointerEvent::Type::Up, p, b); });
}
void Input::InjectScroll(Vec2 p, float notches) {
  // Goes straight to the event list, not through pointer(), so a scroll leaves mousePosition()
  // where it was.
  S().pending.push_back([p, notches] { S().events.push_back({PointerEvent::Type::Scroll, p, 0, notches}); });
}
void Input::InjectKey(const std::string& name) {
  std::string n = lower(name);
  S().pending.push_back([n] {
    // Goes into keysDown but not keysHeld: GetKeyDown sees the key for one frame, GetKey does not,
    // and no release has to follow.
    S().keysDown.insert(n);
    if (n == "backspace") S().text += "\b";
  });
}
void Input::InjectText(const std::string& text) {
  S().pending.push_back([text] { S().text += text; });
}

bool Input::Quiet() {
  auto& s = S();
  return s.pending.empty() && s.keysHeld.empty() && s.touches.empty() &&
         std::none_of(std::begin(s.held), std::end(s.held), [](bool h) { return h; });
}

void Input::BeginFrame() {
  auto& s = S();
  std::fill(std::begin(s.down), std::end(s.down), false);
  std::fill(std::begin(s.up), std::end(s.up), false);
  s.keysDown.clear();
  s.events.clear();
  s.text.clear();
  // Ended touches disappear; the others become stationary until they move.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) {
                                   return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled;
                                 }),
                  s.touches.end());
  for (auto& t : s.touches) t.phase = Touch::Phase::Stationary;
  // Taken out of the state before running, so anything queued meanwhile would wait for the next
  // frame instead of growing the vector being walked.
  auto pending = std::move(s.pending);
  s.pending.clear();
  // Runs in the order of injection. A press and release queued together both show this frame: down
  // and up are true, held is false.
  for (auto& f : pending) f();
}

void Input::Reset() {
  // Drops queued injections and held input too; multiTouchEnabled lives outside the state and
  // keeps its value.
  S() = InputState{};
}

void Input::HandleEvent(const SDL_Event& e, int windowHeight) {
  auto& s = S();
  // SDL counts y downwards from the top: in a window 720 high, y 20 becomes 700.
  auto flip = [&](float x, float y) { return Vec2{x, static_cast<float>(windowHeight) - y}; };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      pointer(PointerEvent::Type::Down, flip(e.button.x, e.button.y), sdlButton(e.button.button));
      break;
    case SDL_MOUSEBUTTONUP:
      pointer(PointerEvent::Type::Up, flip(e.button.x, e.button.y), sdlButton(e.button.button));
      break;
    case SDL_MOUSEMOTION:
      pointer(PointerEvent::Type::Move, flip(e.motion.x, e.motion.y), 0);
      break;
    case SDL_MOUSEWHEEL: {
      // preciseY carries the fractions of smooth wheels and touchpads; the whole-step y serves
      // when it is zero.
      float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      s.events.push_back({PointerEvent::Type::Scroll, s.mouse, 0, notches});
      break;
    }
    case SDL_KEYDOWN:
      if (!e.key.repeat) {
        std::string name = lower(SDL_GetKeyName(e.key.keysym.sym));
        s.keysDown.insert(name);
        s.keysHeld.insert(name);
      }
      // Outside the repeat check, so that holding backspace goes on erasing while keysDown reports
      // the key once.
      if (e.key.keysym.sym == SDLK_BACKSPACE) s.text += "\b";
      break;
    case SDL_KEYUP:
      s.keysHeld.erase(lower(SDL_GetKeyName(e.key.keysym.sym)));
      break;
    case SDL_TEXTINPUT:
      s.text += e.text.text;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int w = 0, h = windowHeight;
      if (SDL_Window* win = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GetWindowSize(win, &w, &h);
      // Finger coordinates are shares of the window from 0 to 1: in 800 by 600, (0.25, 0.1)
      // becomes (200, 540).
      Vec2 p{e.tfinger.x * w, h - e.tfinger.y * h};
      auto it = std::find_if(s.touches.begin(), s.touches.end(),
                             [&](const Touch& t) { return t.fingerId == e.tfinger.fingerId; });
      Touch::Phase phase = e.type == SDL_FINGERDOWN   ? Touch::Phase::Began
                           : e.type == SDL_FINGERUP   ? Touch::Phase::Ended
                                                      : Touch::Phase::Moved;
      if (it == s.touches.end()) {
        if (!multiTouchEnabled && !s.touches.empty() && phase == Touch::Phase::Began) break;
        s.touches.push_back({e.tfinger.fingerId, p, phase});
      } else {
        // A touch that began this frame keeps reporting Began until the next frame.
        if (!(it->phase == Touch::Phase::Began && phase == Touch::Phase::Moved)) it->phase = phase;
        it->position = p;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace eng
