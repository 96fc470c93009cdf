// Rectangle transform math: anchors against the parent rectangle, then translate-rotate-scale.
#include "platform/Transform.h"

#include "platform/GameObject.h"

namespace eng {

// Looked up through the owner's place in the object tree on every call, so it follows reparenting;
// null at the root.
Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Vec2 Transform::size() const {
  // Anchored at a point, the size is its own (the parent's size counts for nothing; + 0 keeps a
  // -0 from showing up where the sum would have given 0).
  if (anchorMin.x == anchorMax.x && anchorMin.y == anchorMax.y) return {sizeDelta.x + 0.0f, sizeDelta.y + 0.0f};
  // Stretched anchors add a share of the parent's size, which may itself recurse upwards: under a
  // parent 1080 wide, anchors 0 to 1 with sizeDelta.x -40 give 1040.
  Transform* p = parent();
  if (!p) return sizeDelta;
  Vec2 ps = p->size();
  return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

void Transform::setSize(Vec2 s) {
  Transform* p = parent();
  if (!p) {
    sizeDelta = s;
    return;
  }
  Vec2 ps = p->size();
  // Solves size() for sizeDelta and leaves the anchors alone: width 1000 under a parent 1080 wide,
  // anchored 0 to 1, stores -80.
  sizeDelta = {s.x - ps.x * (anchorMax.x - anchorMin.x), s.y - ps.y * (anchorMax.y - anchorMin.y)};
}

Rect Transform::rect() const {
  Vec2 s = size();
  // The pivot is the origin, so a 100x40 rectangle with a centred pivot starts at (-50, -20).
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec3 Transform::localPosition() const {
  Transform* p = parent();
  if (!p) return {anchoredPosition.x, anchoredPosition.y, localZ};
  Rect pr = p->rect();
  // The pivot also picks the reference point between the two anchors. In a parent 1000 wide with a
  // centred pivot, pr.x is -500; both anchors at 1 give ax = 500.
  float ax = pr.x + pr.w * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x);
  float ay = pr.y + pr.h * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
  return {ax + anchoredPosition.x, ay + anchoredPosition.y, localZ};
}

void Transform::setLocalPosition(Vec3 lp) {
  Vec3 current = localPosition();
  // Shifting by the difference keeps the anchor offset out of the sum, so anchors and pivot stay
  // as they are.
  anchoredPosition.x += lp.x - current.x;
  anchoredPosition.y += lp.y - current.y;
  localZ = lp.z;
}

Vec3 Transform::position() const { return worldMatrix().apply({0, 0, 0}); }

void Transform::setPosition(Vec3 world) {
  Transform* p = parent();
  if (!p) {
    setLocalPosition(world);
    return;
  }
  setLocalPosition(p->worldMatrix().inverse().apply(world));
}

Mat4 Transform::localMatrix() const {
  Vec3 lp = localPosition();
  Mat4 m = Mat4::translate(lp);
  // A point is scaled first, then turned, then moved, so neither scale nor rotation shifts the
  // pivot. Neutral steps skip their multiplication.
  if (localEulerAngles.x != 0 || localEulerAngles.y != 0 || localEulerAngles.z != 0)
    m = m * Mat4::rotateEuler(localEulerAngles);
  if (!(localScale == Vec3{1, 1, 1})) m = m * Mat4::scale(localScale);
  return m;
}

Mat4 Transform::worldMatrix() const {
  Transform* p = parent();
  return p ? p->worldMatrix() * localMatrix() : localMatrix();
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale;
  // Multiplies axis by axis and takes no account of rotations on the way up.
  for (Transform* p = parent(); p; p = p->parent()) s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
  return s;
}

float Transform::worldRotationZ() const {
  float z = localEulerAngles.z;
  for (Transform* p = parent(); p; p = p->parent()) z += p->localEulerAngles.z;
  return z;
}

void Transform::placeCentred(Vec2 pos, Vec2 size) {
  anchorMin = anchorMax = pivot = {0.5f, 0.5f};
  anchoredPosition = pos;
  sizeDelta = size;
}

void Transform::copyLocal(const Transform& from) {
  anchorMin = from.anchorMin;
  anchorMax = from.anchorMax;
  pivot = from.pivot;
  anchoredPosition = from.anchoredPosition;
  localZ = from.localZ;
  sizeDelta = from.sizeDelta;
  localScale = from.localScale;
  localEulerAngles = from.localEulerAngles;
}

void Transform::setWorldRotationZ(float degrees) {
  float parentZ = 0;
  for (Transform* p = parent(); p; p = p->parent()) parentZ += p->localEulerAngles.z;
  // Only z changes: with parents adding up to 30, asking for 90 stores 60.
  localEulerAngles.z = degrees - parentZ;
}

std::array<Vec3, 4> Transform::worldCorners() const {
  Rect r = rect();
  Mat4 m = worldMatrix();
  return {m.apply({r.x, r.y, 0}), m.apply({r.x, r.y + r.h, 0}), m.apply({r.x + r.w, r.y + r.h, 0}),
          m.apply({r.x + r.w, r.y, 0})};
}

Rect Transform::worldRect() const {
  auto c = worldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // A turned rectangle can have any corner outermost, so all of them are compared.
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Transform::screenToLocal(Vec2 screen, Vec2& local) const {
  Mat4 m = worldMatrix();
  // Project flat: solve the 2x2 system of the x/y columns (3D rotations only shrink the quad).
  float a = m.m[0], b = m.m[4], c = m.m[1], d = m.m[5];
  float det = a * d - b * c;
  // A zero scale or an edge-on turn leaves no area to invert; `local` is then not written.
  if (std::fabs(det) < 1e-9f) return false;
  float px = screen.x - m.m[12], py = screen.y - m.m[13];
  local = {(d * px - b * py) / det, (-c * px + a * py) / det};
  return true;
}

bool Transform::containsScreenPoint(Vec2 screen) const {
  Vec2 local;
  // A rectangle collapsed on screen contains no point.
  if (!screenToLocal(screen, local)) return false;
  return rect().contains(local);
}

}  // namespace eng
