// The pointer hand's glide and its repeat.
#include "match/MoveCursor.h"

#include "platform/ComponentRegistry.h"
#include "platform/Tweener.h"

using namespace eng;

void MoveCursor::ActivateCursor(GameObject* from, GameObject* to) {
  if (!from || !to) return;
  // Activation has to come first, because glide returns at once on an inactive object.
  gameObject()->SetActive(true);
  glide(from->ref(), to->ref());
}

void MoveCursor::glide(Ref<GameObject> from, Ref<GameObject> to) {
  GameObject* a = from.get();
  GameObject* b = to.get();
  if (!a || !b || !gameObject()->activeSelf()) return;
  // Ends the glide or pause still running, so that a new pair of targets doesn't compete with the
  // old one for the hand's position.
  Tweener::Kill(gameObject());
  transform().setPosition(a->transform().position());
  // The callbacks fire later, when the component may be gone, so they hold a Ref and test it each
  // time. If either end has vanished by then, glide returns and the repeat stops.
  Ref<MoveCursor> self = ref<MoveCursor>();
  Tweener::Move(gameObject(), b->transform().position(), animationTime).SetEase(Ease::OutSine).OnComplete([self, from, to] {
    MoveCursor* m = self.get();
    if (!m) return;
    Tweener::DelayedCall(REPEAT_PAUSE, [self, from, to] {
      // Hidden meanwhile: the guide moved on, so the glide stops.
      if (MoveCursor* mc = self.get(); mc && mc->gameObject()->activeSelf()) mc->glide(from, to);
    }, m->gameObject());
  });
}

void MoveCursor::DeactivateCursor() {
  Tweener::Kill(gameObject());
  gameObject()->SetActive(false);
}

namespace {
const bool registered = [] {
  ComponentType<MoveCursor>("MoveCursor")
      .field("origin", &MoveCursor::origin)
      .field("destination", &MoveCursor::destination)
      .field("animationTime", &MoveCursor::animationTime);
  return true;
}();
}  // namespace
