// Scroll view movement: bounds of the content against the viewport, dragging with rubber-banding,
// inertia, springing back, wheel steps, and the normalised position.
#include "platform/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/EnumField.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/LayoutUtility.h"
#include "platform/Time.h"

namespace eng {
namespace {

// Moves a content rectangle inside a view, working on x and y through one axis index. Drag and
// wheel handlers set the content's position directly, while LateUpdate applies springing and
// inertia, measures the drag speed and announces changes. They share contentBounds_ and
// viewBounds_, both in the view's local space, which must be refreshed by updateBounds before
// calculateOffset is asked how far the content has left an edge. velocity_ carries a flick from
// the drag into the frames after it.
float& at(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float at(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Critically damped spring towards a target (the usual game-engine smoothing).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below valid when the elasticity is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // A cheap approximation of exp(-x), the decay of the spring over this step.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or passed the target. The result then snaps onto it and the
  // velocity becomes zero, so the spring doesn't swing. The division needs dt above zero, which
  // LateUpdate checks before calling.
  if ((originalTo - current > 0.0f) == (out > originalTo)) {
    out = originalTo;
    velocity = (out - originalTo) / dt;
  }
  return out;
}

// How far the content follows a pull beyond its edge: less and less the further it goes.
float rubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result approaches viewSize but never reaches it. A pull of 100 in a view of 500 gives 1 -
  // 1/1.11, about 0.099, so the content follows by some 49.5.
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

GameObject* ScrollRect::viewObject() const {
  if (GameObject* v = viewport.get()) return v;
  return gameObject();
}

bool ScrollRect::localPoint(Vec2 screen, Vec2& local) const {
  return viewObject()->transform().screenToLocal(screen, local);
}

// Brings the view and the content into the view's local space, where their edges can be compared
// directly. Layout or a moved transform makes the stored bounds stale, so callers refresh them
// before use.
void ScrollRect::updateBounds() {
  const Transform& view = viewObject()->transform();
  Rect vr = view.rect();
  viewBounds_ = {{vr.x, vr.y}, {vr.x + vr.w, vr.y + vr.h}};
  GameObject* c = content.get();
  if (!c) {
    contentBounds_ = {};
    return;
  }
  const Transform& ct = c->transform();
  Mat4 m = view.worldMatrix().inverse() * ct.worldMatrix();
  Rect cr = ct.rect();
  Vec3 corners[4] = {m.apply({cr.x, cr.y, 0}), m.apply({cr.x, cr.y + cr.h, 0}), m.apply({cr.x + cr.w, cr.y + cr.h, 0}),
                     m.apply({cr.x + cr.w, cr.y, 0})};
  // Takes the smallest and largest of all four corners, because a rotated or flipped content has
  // no fixed corner that is lowest.
  Vec2 mn{corners[0].x, corners[0].y}, mx = mn;
  for (auto& p : corners) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // Content smaller than the view counts as filling it, resting where its pivot puts it.
  Vec2 size = mx - mn, centre = (mn + mx) * 0.5f;
  Vec2 viewSize = viewBounds_.size();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = at(viewSize, axis) - at(size, axis);
    if (excess > 0) {
      // With a view of 0 to 500 and content of 200 to 500 whose pivot is 1, the excess is 200: the
      // centre goes from 350 to 250 and the size to 500, so the bounds match the view and the
      // content rests at the top.
      at(centre, axis) -= excess * (at(ct.pivot, axis) - 0.5f);
      at(size, axis) = at(viewSize, axis);
    }
  }
  contentBounds_ = {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns the correction that would bring the content back over the view after a move by delta, or
// zero where no gap opens. With a view of 0 to 500 and content of -300 to 500, a delta of -50
// leaves the upper edge at 450, so the offset is +50. updateBounds makes the content at least as
// large as the view, so a gap can't open at both ends.
Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    float mn = at(contentBounds_.min, axis) + at(delta, axis);
    float mx = at(contentBounds_.max, axis) + at(delta, axis);
    float maxOffset = at(viewBounds_.max, axis) - mx;
    float minOffset = at(viewBounds_.min, axis) - mn;
    if (minOffset < -0.001f)
      at(offset, axis) = minOffset;
    else if (maxOffset > 0.001f)
      at(offset, axis) = maxOffset;
  }
  return offset;
}

// An axis that doesn't scroll keeps its present position, whatever the caller passes. The bounds
// are refreshed after a move so that they stay in step with it.
void ScrollRect::setContentAnchoredPosition(Vec2 p) {
  GameObject* c = content.get();
  if (!c) return;
  Transform& t = c->transform();
  if (!horizontal) p.x = t.anchoredPosition.x;
  if (!vertical) p.y = t.anchoredPosition.y;
  if (p == t.anchoredPosition) return;
  t.anchoredPosition = p;
  updateBounds();
}

float ScrollRect::normalized(int axis) {
  updateBounds();
  float hidden = at(contentBounds_.size(), axis) - at(viewBounds_.size(), axis);
  // Everything is visible: the view is at its start (top, or left).
  if (hidden <= 0.001f) return axis == 1 ? 1.0f : 0.0f;
  // With a view of 0 to 500 and content of -300 to 500, 300 is hidden below and the result is 1,
  // the top. Content at 0 to 800 gives 0, the bottom.
  return (at(viewBounds_.min, axis) - at(contentBounds_.min, axis)) / hidden;
}

void ScrollRect::setNormalized(float value, int axis) {
  GameObject* c = content.get();
  if (!c) return;
  // The hidden length depends on the content's size, so pending layout has to be settled before
  // the bounds are measured.
  LayoutUtility::RebuildNow(c);
  updateBounds();
  if (movementType != MovementType::Unrestricted) value = std::clamp(value, 0.0f, 1.0f);
  float hidden = std::max(0.0f, at(contentBounds_.size(), axis) - at(viewBounds_.size(), axis));
  // For a view of 0 to 500 with 300 hidden, a value of 0.5 wants the content's lower edge at -150;
  // from -300 that is a move of +150.
  float targetMin = at(viewBounds_.min, axis) - value * hidden;
  float delta = targetMin - at(contentBounds_.min, axis);
  if (std::fabs(delta) <= 0.01f) return;
  Transform& t = c->transform();
  at(t.anchoredPosition, axis) += delta;
  // Stops inertia on this axis, which would otherwise carry the content away from the position
  // just set.
  at(velocity_, axis) = 0;
  updateBounds();
  announceIfChanged();
}

float ScrollRect::verticalNormalizedPosition() { return normalized(1); }
void ScrollRect::setVerticalNormalizedPosition(float v) { setNormalized(v, 1); }
float ScrollRect::horizontalNormalizedPosition() { return normalized(0); }
void ScrollRect::setHorizontalNormalizedPosition(float v) { setNormalized(v, 0); }
// Each axis is set and announced separately, so one call can invoke onValueChanged twice, the
// first time with the old y.
void ScrollRect::setNormalizedPosition(Vec2 v) {
  setNormalized(v.x, 0);
  setNormalized(v.y, 1);
}

void ScrollRect::updatePrevData() {
  GameObject* c = content.get();
  prevPosition_ = c ? c->transform().anchoredPosition : Vec2{};
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
  hasPrev_ = true;
}

// The new state is recorded before the listeners run, and announcing_ stops a listener that moves
// the content from re-entering. Such a move still differs from the recorded state, so the next
// check announces it.
void ScrollRect::announceIfChanged() {
  GameObject* c = content.get();
  if (!c || announcing_) return;
  bool changed = !hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
                 c->transform().anchoredPosition != prevPosition_;
  if (!changed) return;
  updatePrevData();
  announcing_ = true;
  onValueChanged.Invoke(normalizedPosition());
  announcing_ = false;
}

// Forgetting the recorded state makes the next check announce the position even if nothing has
// moved.
void ScrollRect::OnEnable() { hasPrev_ = false; }

// Clearing dragging_ makes OnDrag ignore the rest of an interrupted drag after the view is enabled
// again.
void ScrollRect::OnDisable() {
  dragging_ = false;
  scrolling_ = false;
  velocity_ = {0, 0};
}

void ScrollRect::Start() {
  // A negative value, the default, means that no start position was given.
  if (startVerticalPosition >= 0) setVerticalNormalizedPosition(startVerticalPosition);
}

void ScrollRect::Update() {
  // Touching a moving list stops it, as on every phone.
  if (velocity_ == Vec2{0, 0} || dragging_) return;
  for (const PointerEvent& ev : Input::pointerEvents()) {
    if (ev.type != PointerEvent::Type::Down || ev.button != 0) continue;
    if (!viewObject()->transform().containsScreenPoint(ev.position)) continue;
    // Climbs from the object hit to its parents, so a press on a cell stops the list, while a
    // press on something that covers the view but lies outside it does not.
    for (GameObject* o = EventSystem::Raycast(ev.position); o; o = o->parent())
      if (o == gameObject()) {
        StopMovement();
        return;
      }
  }
}

void ScrollRect::LateUpdate() {
  GameObject* c = content.get();
  if (!c) return;
  updateBounds();
  float dt = Time::unscaledDeltaTime();
  if (!horizontal) velocity_.x = 0;
  if (!vertical) velocity_.y = 0;
  Vec2 offset = calculateOffset({0, 0});
  Transform& t = c->transform();
  if (dt > 0 && !dragging_ && (offset != Vec2{0, 0} || velocity_ != Vec2{0, 0})) {
    Vec2 position = t.anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      if (!(axis == 0 ? horizontal : vertical)) continue;
      // Past an edge the spring takes over from inertia on that axis; the other axis may still be
      // coasting.
      if (movementType == MovementType::Elastic && at(offset, axis) != 0) {
        float speed = at(velocity_, axis);
        // A wheel step in this frame makes the spring three times slower, 0.3 instead of 0.1
        // seconds by default, so that it doesn't at once undo the step.
        float smoothTime = elasticity * (scrolling_ ? 3.0f : 1.0f);
        float cur = at(t.anchoredPosition, axis);
        at(position, axis) = smoothDamp(cur, cur + at(offset, axis), speed, smoothTime, dt);
        if (std::fabs(speed) < 1) speed = 0;
        at(velocity_, axis) = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of the frame rate: at 0.135, a
        // speed of 1000 is about 135 after a second, however many frames that took.
        at(velocity_, axis) *= std::pow(decelerationRate, dt);
        if (std::fabs(at(velocity_, axis)) < 1) at(velocity_, axis) = 0;
        at(position, axis) += at(velocity_, axis) * dt;
      } else {
        at(velocity_, axis) = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Tests the planned move before it is made, so clamped content stops at the edge without
      // showing a gap.
      Vec2 off = calculateOffset(position - t.anchoredPosition);
      position = position + off;
    }
    setContentAnchoredPosition(position);
  }
  // Blends the measured speed in gradually, a share of 0.16 for a frame of 0.016 seconds, so one
  // jerky frame doesn't decide the flick. This must come before announceIfChanged, which
  // overwrites prevPosition_.
  if (dt > 0 && dragging_ && inertia) {
    Vec2 newVelocity = (t.anchoredPosition - prevPosition_) / dt;
    velocity_ = {lerp(velocity_.x, newVelocity.x, std::min(1.0f, dt * 10)),
                 lerp(velocity_.y, newVelocity.y, std::min(1.0f, dt * 10))};
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
  }
  announceIfChanged();
  scrolling_ = false;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != 0 || !isActiveAndEnabled() || !content) return;
  Vec2 local;
  if (!localPoint(e.position, local)) return;
  updateBounds();
  pointerStartLocal_ = local;
  contentStartPosition_ = content->transform().anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != 0 || !isActiveAndEnabled() || !content) return;
  Vec2 local;
  if (!localPoint(e.position, local)) return;
  updateBounds();
  Transform& t = content->transform();
  // Measured from where the drag began rather than from the last event, so rubber-banding doesn't
  // build up and the content returns with the pointer.
  Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vec2 offset = calculateOffset(position - t.anchoredPosition);
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    // The offset has just put the content back on its edge; this lets it out again by the damped
    // amount. An offset of -100 in a view of 500 leaves it about 49.5 past the edge.
    if (offset.x != 0) position.x -= rubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= rubberDelta(offset.y, viewBounds_.size().y);
  }
  setContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != 0) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content || e.scrollDelta == 0) return;
  updateBounds();
  // A notch away from the player shows what lies above (in a row: what lies to the right).
  Vec2 delta{0, -e.scrollDelta};
  if (horizontal && !vertical) delta = {delta.y, 0};
  Transform& t = content->transform();
  Vec2 position = t.anchoredPosition + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped) position = position + calculateOffset(position - t.anchoredPosition);
  setContentAnchoredPosition(position);
  scrolling_ = true;
}

namespace {
const bool registered = [] {
  using S = ScrollRect;
  // The registered "verticalNormalizedPosition" field fills startVerticalPosition, which Start
  // applies later; the method of a similar name moves the content directly.
  ComponentType<S>("ScrollRect")
      .field("content", &S::content)
      .field("viewport", &S::viewport)
      .field("horizontal", &S::horizontal)
      .field("vertical", &S::vertical)
      .field("movementType", enumField(&S::movementType, {{"Unrestricted", S::MovementType::Unrestricted},
                                                          {"Elastic", S::MovementType::Elastic},
                                                          {"Clamped", S::MovementType::Clamped}}))
      .field("elasticity", &S::elasticity)
      .field("inertia", &S::inertia)
      .field("decelerationRate", &S::decelerationRate)
      .field("scrollSensitivity", &S::scrollSensitivity)
      .field("verticalNormalizedPosition", &S::startVerticalPosition)
      .field("onValueChanged", &S::onValueChanged)
      .method("setVerticalNormalizedPosition", &S::setVerticalNormalizedPosition)
      .method("setHorizontalNormalizedPosition", &S::setHorizontalNormalizedPosition)
      .method("StopMovement", &S::StopMovement);
  return true;
}();
}  // namespace

}  // namespace eng
