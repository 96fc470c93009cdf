// Grid arrangement and its scene registration.
#include "platform/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/GameObject.h"

namespace eng {

// Measures a grid of equal cells and places the children in it. calculate turns the child count
// and the constraint into a column or row count and hands the resulting totals to setTotals, while
// arrange gets its counts from cellCounts and positions each child. A flexible grid's height
// depends on its current width, so the width has to be settled before calculate runs for axis 1.
// For the same reason arrange does nothing for axis 0 and places both axes on axis 1. children_ is
// the list they all work from.
void GridLayoutGroup::calculate(int axis) {
  int n = static_cast<int>(children_.size());
  int count = std::max(1, constraintCount);
  if (axis == 0) {
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
      minColumns = preferredColumns = count;
    } else if (constraint == Constraint::FixedRowCount) {
      // Taking 0.001 off before rounding up keeps float error from adding a column to an exact
      // quotient: 6 children in 3 rows give 1.999, so 2 columns, while 7 give 2.332, so 3.
      minColumns = preferredColumns = static_cast<int>(std::ceil(n / static_cast<float>(count) - 0.001f));
    } else {
      minColumns = 1;
      // A flexible grid can shrink to one column but prefers a roughly square shape: 10 children
      // have a root of 3.16, so 4 columns.
      preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    auto width = [&](int cols) {
      // The last column has no gap after it, so one spacing comes back off: 3 columns of 100 with
      // spacing 10 take 320 plus padding.
      return cols > 0 ? padding.horizontal() + (cellSize.x + spacing.x) * cols - spacing.x
                      : static_cast<float>(padding.horizontal());
    };
    setTotals(0, width(minColumns), width(std::max(minColumns, preferredColumns)), 0);
    return;
  }
  int rows;
  if (constraint == Constraint::FixedColumnCount) {
    rows = static_cast<int>(std::ceil(n / static_cast<float>(count) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count;
  } else {
    float width = transform().size().x;
    // Adding one spacing to the width makes up for the last cell having no gap after it. With
    // cells of 100 and spacing 10, a width of 320 without padding gives 330.001 / 110, so 3 per
    // row; the small margin keeps such an exact fit from rounding down to 2.
    int perRow = std::max(
        1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    rows = static_cast<int>(std::ceil(n / static_cast<float>(perRow)));
  }
  // No rows at all is just the padding.
  float height = rows > 0 ? padding.vertical() + (cellSize.y + spacing.y) * rows - spacing.y
                          : static_cast<float>(padding.vertical());
  // Minimum and preferred height are equal and the flexible part is 0, so the grid asks for
  // exactly its rows.
  setTotals(1, height, height, 0);
}

void GridLayoutGroup::cellCounts(int& cx, int& cy) const {
  int n = static_cast<int>(children_.size());
  int count = std::max(1, constraintCount);
  Vec2 s = transform().size();
  cx = cy = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cx = count;
    // Rounds up in whole numbers: 7 children in 3 columns give 2 full rows and one more for the
    // remainder.
    if (n > cx) cy = n / cx + (n % cx > 0 ? 1 : 0);
  } else if (constraint == Constraint::FixedRowCount) {
    cy = count;
    if (n > cy) cx = n / cy + (n % cy > 0 ? 1 : 0);
  } else {
    auto fit = [](float size, int pad, float cell, float space) {
      // Cells that do not advance never use up the space, so there is no limit; this also avoids
      // dividing by zero. Callers clamp the count by the number of children.
      if (cell + space <= 0) return INT_MAX;
      return std::max(1, static_cast<int>(std::floor((size - pad + space + 0.001f) / (cell + space))));
    };
    cx = fit(s.x, padding.horizontal(), cellSize.x, spacing.x);
    cy = fit(s.y, padding.vertical(), cellSize.y, spacing.y);
  }
}

void GridLayoutGroup::arrange(int axis) {
  // Both axes are placed together once the width is known.
  if (axis == 0) return;
  int n = static_cast<int>(children_.size());
  // Without children the clamps below would have an upper bound under their lower bound of 1,
  // which std::clamp does not allow.
  if (n == 0) return;
  int cx, cy;
  cellCounts(cx, cy);
  // The corner's number holds two choices: the remainder is 1 for the right side, the quotient is
  // 1 for the lower side. LowerLeft is 2, so 0 and 1.
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    perMainAxis = cx;
    // Only cells in use count towards the block being aligned: 2 children where 5 columns fit make
    // a block 2 wide.
    actualX = std::clamp(cx, 1, n);
    actualY = std::clamp(cy, 1, static_cast<int>(std::ceil(n / static_cast<float>(perMainAxis))));
  } else {
    perMainAxis = cy;
    actualY = std::clamp(cy, 1, n);
    actualX = std::clamp(cx, 1, static_cast<int>(std::ceil(n / static_cast<float>(perMainAxis))));
  }
  Vec2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
  Vec2 start{startOffset(0, required.x), startOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == Axis::Horizontal) {
      // The remainder runs along the start axis and the quotient steps across it: with 3 per row,
      // child 4 lands in column 1 of row 1.
      px = i % perMainAxis;
      py = i / perMainAxis;
    } else {
      px = i / perMainAxis;
      py = i % perMainAxis;
    }
    // Mirrors within the used cells, so with 3 columns the first child moves from column 0 to
    // column 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    setChildAlongAxis(children_[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
    setChildAlongAxis(children_[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
  }
}

int GridLayoutGroup::columnCount() {
  // Fetches the children afresh, so the answer does not depend on an earlier layout pass; it
  // replaces the shared children_ list.
  children_ = rectChildren();
  int n = static_cast<int>(children_.size());
  if (n == 0) return 0;
  int cx, cy;
  cellCounts(cx, cy);
  // Same clamping as in arrange, so the count matches the columns it uses.
  return startAxis == Axis::Horizontal ? std::clamp(cx, 1, n)
                                       : std::clamp(cx, 1, static_cast<int>(std::ceil(n / static_cast<float>(cy))));
}

int GridLayoutGroup::rowCount() {
  children_ = rectChildren();
  int n = static_cast<int>(children_.size());
  if (n == 0) return 0;
  int cx, cy;
  cellCounts(cx, cy);
  return startAxis == Axis::Horizontal ? std::clamp(cy, 1, static_cast<int>(std::ceil(n / static_cast<float>(cx))))
                                       : std::clamp(cy, 1, n);
}

void GridLayoutGroup::appendSignature(std::vector<float>& sig) const {
  // Enums and the count go in as floats so that one list can hold every value; entries already in
  // sig stay in front.
  sig.insert(sig.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y, static_cast<float>(startCorner),
                         static_cast<float>(startAxis), static_cast<float>(constraint),
                         static_cast<float>(constraintCount)});
}

namespace {
// The constant exists for its initialiser, which registers the type during static initialisation.
const bool registered = [] {
  using G = GridLayoutGroup;
  ComponentType<G> type("GridLayoutGroup");
  registerLayoutGroupFields(type);
  type.field("cellSize", &G::cellSize)
      .field("spacing", &G::spacing)
      .field("startCorner", enumField(&G::startCorner, {{"UpperLeft", G::Corner::UpperLeft},
                                                        {"UpperRight", G::Corner::UpperRight},
                                                        {"LowerLeft", G::Corner::LowerLeft},
                                                        {"LowerRight", G::Corner::LowerRight}}))
      .field("startAxis", enumField(&G::startAxis, {{"Horizontal", G::Axis::Horizontal}, {"Vertical", G::Axis::Vertical}}))
      .field("constraint", enumField(&G::constraint, {{"Flexible", G::Constraint::Flexible},
                                                      {"FixedColumnCount", G::Constraint::FixedColumnCount},
                                                      {"FixedRowCount", G::Constraint::FixedRowCount}}))
      .field("constraintCount", &G::constraintCount);
  return true;
}();
}  // namespace

}  // namespace eng
