// Pointer routing: raycast, press, release, click, enter/exit (also while held), drags, wheel
// and keyboard focus.
#include "platform/EventSystem.h"

#include <algorithm>

#include "platform/CanvasGroup.h"
#include "platform/Clipper.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PointerHandlers.h"
#include "platform/Time.h"

namespace eng {
namespace {
// One pointer's gesture from press to release, together with the hover and keyboard focus that
// outlast it. The objects are held as Refs and fetched again through get() with a null check,
// since they may be gone by the next event.
struct State {
  Ref<GameObject> hovered;
  Ref<GameObject> pressTarget;  // the object that took the press (has a down or click handler)
  Ref<GameObject> clickTarget;
  Ref<GameObject> dragTarget;
  bool down = false;
  bool dragging = false;
  bool eligibleForClick = false;
  // The press was held long enough to be offered as a long press (taken or not).
  bool longPressOffered = false;
  // Stays set even if the pointer comes back, and also when nothing can be dragged, so such a
  // press never turns into a long press.
  bool movedAway = false;  // the pointer went further than DRAG_THRESHOLD from the press

  // In unscaled seconds, so a faster time scale does not change how long a press must be held.
  double pressTime = 0;
  Vec2 pressPosition, lastPosition;
  Ref<Component> focus;
};
State& S() {
  static State s;
  return s;
}
// Kept outside State so that Reset() leaves the installed handler in place.
EventSystem::LongPressHandler& longPressHandler() {
  static EventSystem::LongPressHandler h;
  return h;
}

// `alsoHit` makes more objects count as hits than the raycast targets (null: none).
bool raycastNode(GameObject* o, Vec2 p, GameObject*& hit, const std::function<bool(GameObject*)>* alsoHit) {
  // Returning here leaves out the whole subtree, as does a CanvasGroup that does not block
  // raycasts; whatever was hit earlier stays in `hit`.
  if (!o->activeSelf() || o->destroyed()) return false;
  IClipper* clipper = nullptr;
  for (auto& c : o->components()) {
    if (!c->enabled()) continue;
    if (auto* g = componentAs<CanvasGroup>(c.get()); g && !g->blocksRaycasts) return false;
    if (!clipper) clipper = componentAs<IClipper>(c.get());
  }
  bool self = false;
  for (auto& c : o->components()) {
    if (!c->enabled()) continue;
    if (auto* g = componentAs<Graphic>(c.get()); g && g->raycastTarget && o->transform().containsScreenPoint(p)) {
      self = true;
      break;
    }
  }
  if (!self && alsoHit && (*alsoHit)(o) && o->transform().containsScreenPoint(p)) self = true;
  if (self) hit = o;
  // Later children are on top; a clip hides children outside its rectangle.
  Rect clip;
  // Tested after the object itself, so a clipping object can be hit outside its own clip rectangle
  // while its children cannot.
  if (clipper && clipper->clipRect(clip) && !clip.contains(p)) return self;
  // Each match overwrites `hit`, so the last one in depth-first order wins: a child beats its
  // parent and a later sibling an earlier one. The return values are not used.
  for (int i = 0; i < o->childCount(); ++i) raycastNode(o->child(i), p, hit, alsoHit);
  return hit != nullptr;
}

GameObject* raycastRoots(Vec2 p, const std::function<bool(GameObject*)>* alsoHit) {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  GameObject* hit = nullptr;
  raycastNode(e->sceneRoot(), p, hit, alsoHit);
  // Searched second, so an object that survives scene changes wins over one of the scene at the
  // same point.
  raycastNode(e->persistentRoot(), p, hit, alsoHit);
  return hit;
}

// Finds the nearest object, from `o` upwards, with an active component of interface I. A hit on a
// label inside a button thus leads to the button.
template <class I>
GameObject* handlerIn(GameObject* o) {
  for (; o; o = o->parent())
    for (auto& c : o->components())
      if (c->isActiveAndEnabled() && componentAs<I>(c.get())) return o;
  return nullptr;
}

// Delivers to every active component of this one object that implements I, without climbing to
// parents. An exception is logged and the remaining components still get the event.
template <class I, class F>
void send(GameObject* o, F f) {
  if (!o) return;
  // A copy, because a handler may add or remove components of the object during the loop.
  auto comps = o->components();
  for (auto& c : comps) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = componentAs<I>(c.get())) {
      try {
        f(*h);
      } catch (const std::exception& e) {
        Log::Error(c->typeName() + " pointer event: " + e.what());
      }
    }
  }
}

std::vector<GameObject*> chain(GameObject* o) {
  std::vector<GameObject*> out;
  for (; o; o = o->parent()) out.push_back(o);
  return out;
}

PointerEventData makeData(Vec2 pos, int button);

// The long-press handler took the press: the pressed control lets go (as when a scroll view takes
// a gesture over), and neither a click nor a drag follows until the next press.
void handOver(Vec2 pos) {
  State& s = S();
  // Built before the targets are cleared, so the release still names the control in `pressed`.
  // `down` stays true until the real release, which then finds no target to notify or click.
  PointerEventData d = makeData(pos, 0);
  GameObject* pt = s.pressTarget.get();
  s.pressTarget.reset();
  s.clickTarget.reset();
  s.dragTarget.reset();
  s.eligibleForClick = false;
  send<IPointerUpHandler>(pt, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
}

// A missing handler or one that throws counts as not taken, and the press goes on as usual.
bool offerLongPress(Vec2 pos, int button) {
  auto& handler = longPressHandler();
  if (!handler) return false;
  try {
    return handler(pos, button);
  } catch (const std::exception& e) {
    Log::Error(std::string("long press: ") + e.what());
    return false;
  }
}

PointerEventData makeData(Vec2 pos, int button) {
  State& s = S();
  PointerEventData d;
  d.position = pos;
  d.pressPosition = s.pressPosition;
  // Movement since the previous event: from (100, 200) to (104, 197) it is (4, -3).
  d.delta = pos - s.lastPosition;
  d.button = button;
  d.dragging = s.dragging;
  d.pressed = s.pressTarget;
  d.hovered = s.hovered;
  return d;
}

void updateHover(Vec2 pos, int button) {
  State& s = S();
  GameObject* now = EventSystem::Raycast(pos);
  GameObject* before = s.hovered.get();
  if (now == before) return;
  // Objects in both chains get neither exit nor enter. Going from a label in button A to button B
  // on the same panel, the label and A exit, B enters, and the panel hears nothing.
  auto oldChain = chain(before), newChain = chain(now);
  s.hovered = now ? now->ref() : Ref<GameObject>();
  PointerEventData d = makeData(pos, button);
  for (GameObject* o : oldChain)
    if (std::find(newChain.begin(), newChain.end(), o) == newChain.end())
      send<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  for (GameObject* o : newChain)
    if (std::find(oldChain.begin(), oldChain.end(), o) == oldChain.end())
      send<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}
}  // namespace

GameObject* EventSystem::Raycast(Vec2 p) { return raycastRoots(p, nullptr); }

GameObject* EventSystem::Raycast(Vec2 p, const std::function<bool(GameObject*)>& alsoHit) {
  return raycastRoots(p, &alsoHit);
}

GameObject* EventSystem::pressedObject() { return S().pressTarget.get(); }
GameObject* EventSystem::hoveredObject() { return S().hovered.get(); }
bool EventSystem::isPointerDown() { return S().down; }

void EventSystem::SetKeyboardFocus(Component* handler) {
  State& s = S();
  Component* old = s.focus.get();
  if (old == handler) return;
  // Changed before the old holder is told, so keyboardFocus() asked from OnFocusLost already gives
  // the new one.
  s.focus = handler ? handler->ref() : Ref<Component>();
  if (auto* h = dynamic_cast<IKeyboardFocusHandler*>(old)) h->OnFocusLost();
}

Component* EventSystem::keyboardFocus() { return S().focus.get(); }

void EventSystem::Process() {
  State& s = S();
  for (const PointerEvent& ev : Input::pointerEvents()) {
    Vec2 pos = ev.position;
    switch (ev.type) {
      case PointerEvent::Type::Move: {
        updateHover(pos, ev.button);
        if (s.down) {
          if ((pos - s.pressPosition).length() > DRAG_THRESHOLD) s.movedAway = true;
          if (!s.dragging && (pos - s.pressPosition).length() > DRAG_THRESHOLD) {
            // Without a drag target the press stays eligible for a click however far it moves,
            // provided it is released over the same click target.
            if (GameObject* dt = s.dragTarget.get()) {
              s.dragging = true;
              s.eligibleForClick = false;
              PointerEventData d = makeData(pos, ev.button);
              // The pressed control lets go when a scroll view takes the gesture over.
              if (GameObject* pt = s.pressTarget.get(); pt && pt != dt) {
                send<IPointerUpHandler>(pt, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                s.pressTarget.reset();
              }
              send<IBeginDragHandler>(dt, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            }
          }
          // Also runs for the move that began the drag, so OnBeginDrag is followed at once by a
          // first OnDrag.
          if (s.dragging) {
            PointerEventData d = makeData(pos, ev.button);
            send<IDragHandler>(s.dragTarget.get(), [&](IDragHandler& h) { h.OnDrag(d); });
          }
        }
        break;
      }
      case PointerEvent::Type::Scroll: {
        PointerEventData d = makeData(pos, 0);
        d.scrollDelta = ev.scroll;
        // Raycasts afresh because a wheel event does not update the hover.
        send<IScrollHandler>(handlerIn<IScrollHandler>(Raycast(pos)), [&](IScrollHandler& h) { h.OnScroll(d); });
        break;
      }
      case PointerEvent::Type::Down: {
        // Button 1 offers a long press at once, without a hold. It starts no press, so there is
        // nothing to hand over and the answer is ignored.
        if (ev.button == 1 && !s.down) {
          updateHover(pos, ev.button);
          offerLongPress(pos, 1);
        }
        if (ev.button != 0) break;
        updateHover(pos, ev.button);
        GameObject* hit = s.hovered.get();
        s.down = true;
        s.dragging = false;
        s.eligibleForClick = true;
        s.longPressOffered = false;
        s.movedAway = false;
        s.pressTime = Time::unscaledTime();
        s.pressPosition = pos;
        // Makes the delta of the press itself zero.
        s.lastPosition = pos;
        GameObject* downTarget = handlerIn<IPointerDownHandler>(hit);
        GameObject* clickTarget = handlerIn<IPointerClickHandler>(hit);
        // A down handler anywhere up the chain is preferred, even when a click handler sits
        // nearer; the click target is kept separately.
        s.pressTarget = downTarget ? downTarget->ref() : clickTarget ? clickTarget->ref() : Ref<GameObject>();
        s.clickTarget = clickTarget ? clickTarget->ref() : Ref<GameObject>();
        GameObject* dragTarget = handlerIn<IDragHandler>(hit);
        s.dragTarget = dragTarget ? dragTarget->ref() : Ref<GameObject>();
        // A press elsewhere takes the keyboard away from a text field.
        if (Component* f = s.focus.get()) {
          GameObject* fo = f->gameObject();
          bool inside = false;
          for (GameObject* o = hit; o; o = o->parent()) inside = inside || o == fo;
          if (!inside) SetKeyboardFocus(nullptr);
        }
        PointerEventData d = makeData(pos, ev.button);
        send<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        break;
      }
      case PointerEvent::Type::Up: {
        if (ev.button != 0 || !s.down) break;
        // The hover is brought up to date first, since the click goes only to a target that is
        // under the pointer at both press and release.
        updateHover(pos, ev.button);
        PointerEventData d = makeData(pos, ev.button);
        GameObject* pressed = s.pressTarget.get();
        send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        GameObject* clickNow = handlerIn<IPointerClickHandler>(s.hovered.get());
        if (s.eligibleForClick && clickNow && clickNow == s.clickTarget.get())
          send<IPointerClickHandler>(clickNow, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        if (s.dragging)
          send<IEndDragHandler>(s.dragTarget.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        // Cleared only after up, click and end of drag were sent, in that order, so those handlers
        // still see the pointer as down.
        s.down = false;
        s.dragging = false;
        s.pressTarget.reset();
        s.clickTarget.reset();
        s.dragTarget.reset();
        break;
      }
    }
    s.lastPosition = pos;
  }
  // A press held still: a drag that began moving is not a long press.
  if (s.down && !s.dragging && !s.longPressOffered && !s.movedAway &&
      Time::unscaledTime() - s.pressTime >= LONG_PRESS_SECONDS) {
    // Set before the offer, so a declined long press is not offered again in every later frame of
    // the same hold.
    s.longPressOffered = true;
    if (offerLongPress(s.lastPosition, 0)) handOver(s.lastPosition);
  }
  if (Component* f = s.focus.get()) {
    // A focused component that was disabled or hidden loses the focus before this frame's text
    // could reach it.
    if (!f->isActiveAndEnabled()) {
      SetKeyboardFocus(nullptr);
    } else if (!Input::inputString().empty()) {
      if (auto* h = dynamic_cast<IKeyboardFocusHandler*>(f)) h->OnTextInput(Input::inputString());
    }
  }
}

// An empty handler switches long presses off.
void EventSystem::SetLongPressHandler(LongPressHandler handler) { longPressHandler() = std::move(handler); }

// Forgets press, hover and focus silently: no release, exit or OnFocusLost is sent.
void EventSystem::Reset() { S() = State{}; }

}  // namespace eng
