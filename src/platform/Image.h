// A picture on screen: simple (stretched to the rectangle, or aspect-kept), nine-sliced, or filled
// (a bar that shows part of itself), tinted by its colour and alpha.
#pragma once
#include <vector>

#include "platform/Graphic.h"
#include "platform/Sprite.h"

namespace eng {

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
  enum class FillMethod { Horizontal = 0, Vertical = 1 };

  SpriteRef sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  // Sliced: how large the sprite's corners are drawn, in reference units per sprite unit.
  float sliceScale = 1;
  // Sliced: corner insets [left, bottom, right, top] in the sprite's units for this picture only,
  // in place of the sprite's own (none when empty).
  std::vector<float> sliceBorder;
  // Filled: the shown share (0 to 1), its direction, and which end it grows from (0 left/bottom).
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  // Round pictures made from square ones (flags).
  bool circleMask = false;

  void setSprite(SpriteRef s) { sprite = std::move(s); }
  // Sizes the rectangle to the sprite's own size.
  void SetNativeSize();
  void draw(Renderer& renderer, float groupAlpha) override;
  // Has the picture rasterised ahead, aside, at the size it is drawn at with its own scale at 1
  // (a picture that will grow into view), times `grow` (one that will be drawn larger elsewhere):
  // see Renderer::warmPicture.
  void warmAhead(Renderer& renderer, float grow = 1);

 private:
  // Where the picture goes in the rectangle: all of it, or centred at its own aspect.
  Rect pictureRect(const Rect& rc) const;
};

}  // namespace eng
