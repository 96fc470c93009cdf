// A scroll view: drags, flicks (with inertia) and the mouse wheel move its content inside the
// viewport, vertically and/or horizontally. The normalised position runs from 0 to 1 on each axis
// (vertical: 1 = top, 0 = bottom; horizontal: 0 = left, 1 = right) and every change of it is
// announced by onValueChanged. A short press on a cell is still a click on the cell: only a press
// that travels beyond the event system's drag threshold scrolls.
#pragma once
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/PointerHandlers.h"

namespace eng {

class GameObject;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  // The moving rectangle, usually a child of the viewport anchored to its top.
  Ref<GameObject> content;
  // The visible window onto the content; the scroll view's own object when not set.
  Ref<GameObject> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Seconds the content takes to spring back after being pulled past an edge.
  float elasticity = 0.1f;
  bool inertia = true;
  // Share of the flick speed kept after one second.
  float decelerationRate = 0.135f;
  // Reference units per wheel notch.
  float scrollSensitivity = 60;
  // The normalised position (x horizontal, y vertical), after every change.
  Event<Vec2> onValueChanged;

  float verticalNormalizedPosition();
  void setVerticalNormalizedPosition(float value);
  float horizontalNormalizedPosition();
  void setHorizontalNormalizedPosition(float value);
  Vec2 normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void setNormalizedPosition(Vec2 value);

  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }

  // Where the scene asked the view to start (applied once the content is laid out).
  float startVerticalPosition = -1;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  GameObject* viewObject() const;
  void updateBounds();
  Vec2 calculateOffset(Vec2 delta) const;
  void setContentAnchoredPosition(Vec2 position);
  void setNormalized(float value, int axis);
  float normalized(int axis);
  void updatePrevData();
  void announceIfChanged();
  bool localPoint(Vec2 screen, Vec2& local) const;

  Bounds viewBounds_, contentBounds_;
  Bounds prevViewBounds_, prevContentBounds_;
  Vec2 prevPosition_;
  Vec2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  bool hasPrev_ = false;
  bool announcing_ = false;
  Vec2 pointerStartLocal_, contentStartPosition_;
};

}  // namespace eng
