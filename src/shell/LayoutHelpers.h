// The size of the screen as the layout helpers measure it: the root canvas in reference units.
// Layouts are authored for 1080 x 2400 and the canvas is already scaled uniformly onto the window,
// so what a helper must still adapt to is how much wider or taller than the reference the canvas is.
#pragma once
#include "platform/Math.h"

namespace layout {
constexpr float REFERENCE_WIDTH = 1080;
constexpr float REFERENCE_HEIGHT = 2400;
// The canvas size in reference units (1080 x 2400 on a reference-shaped screen).
eng::Vec2 CanvasSize();
}  // namespace layout
