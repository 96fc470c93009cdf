// One arena's board layout: the modifier type and amount of each of the nine tiles, by tile index
// (x + 3 * y, row by row from the top-left).
#pragma once
#include <array>

#include "board/TileModifier.h"

struct Arena {
  static constexpr int TILES = 9;

  std::array<TileModifier::Type, TILES> specialities;
  // 0 for NONE and BLOCKED tiles.
  std::array<int, TILES> ammounts;

  // The plain board: nine tiles without modifiers.
  Arena();
};
