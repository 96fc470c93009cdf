// Lays out its children in a grid of equal cells, filling rows (or columns) from a start corner.
// The column count is fixed, follows from a fixed row count, or (flexible) is as many cells as fit
// the width. Its preferred height is padding plus rows of cells plus spacing, so a size fitter on
// the same object makes a scroll view's content follow the grid.
#pragma once
#include "platform/LayoutGroup.h"

namespace eng {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  // Columns and rows the current children fill at the current width.
  int columnCount();
  int rowCount();

 protected:
  void calculate(int axis) override;
  void arrange(int axis) override;
  void appendSignature(std::vector<float>& sig) const override;
  bool controlsChildSize(int) const override { return false; }  // every cell has cellSize

 private:
  // Cells that fit along each axis for the given size, before the child count is considered.
  void cellCounts(int& x, int& y) const;
};

}  // namespace eng
