// The rectangle transform every object carries: anchors, pivot, size and position relative to the
// parent's rectangle, plus scale and rotation. World positions are window pixels, origin at the
// bottom-left, y up; layouts are authored in the 1080x2400 reference space under the root canvas.
#pragma once
#include <array>

#include "platform/Math.h"

namespace eng {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  float localZ = 0;
  Vec2 sizeDelta{100, 100};
  Vec3 localScale{1, 1, 1};
  Vec3 localEulerAngles{0, 0, 0};

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  // Size of the rectangle in its own (unscaled) units.
  Vec2 size() const;
  // Sets sizeDelta so that size() becomes the given size.
  void setSize(Vec2 size);
  // The rectangle relative to the pivot, in local units.
  Rect rect() const;

  // Pivot position in the parent's local space (origin at the parent's pivot).
  Vec3 localPosition() const;
  void setLocalPosition(Vec3 p);
  // Pivot position in window pixels.
  Vec3 position() const;
  void setPosition(Vec3 world);

  Mat4 localMatrix() const;
  Mat4 worldMatrix() const;
  // Product of the scales up to the root (the canvas scale included).
  Vec3 lossyScale() const;
  // Sum of the z rotations up to the root.
  float worldRotationZ() const;
  void setWorldRotationZ(float degrees);

  // Takes another transform's anchors, pivot, position, depth, size, scale and rotation (its
  // parent stays): a copy in the same place relative to its own parent.
  void copyLocal(const Transform& from);
  // Anchored and pivoted at the parent's centre, `pos` from it, `size` big.
  void placeCentred(Vec2 pos, Vec2 size);

  // Corners in window pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> worldCorners() const;
  // Axis-aligned bounds of the corners, in window pixels.
  Rect worldRect() const;
  // A window point in the rectangle's local units (relative to the pivot); false if degenerate.
  bool screenToLocal(Vec2 screen, Vec2& local) const;
  bool containsScreenPoint(Vec2 screen) const;

 private:
  GameObject* owner_;
};

}  // namespace eng
