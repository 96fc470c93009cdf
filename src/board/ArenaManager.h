// The ten arenas: their layout strings, parsing a layout into tile modifiers, and the gold a won
// match pays in each arena.
#pragma once
#include <string>

#include "board/Arena.h"

class ArenaManager {
 public:
  static constexpr int ARENAS_NUM = 10;

  // The layout string of an arena: nine comma-separated tokens "00" (nothing), "+n" (health
  // bonus n), "xn" (score x n) or "BB" (blocked). Arena 0 and any number outside 1..9 are plain.
  static std::string GetString(int id);
  // The parsed layout of an arena.
  static Arena GetArena(int arenaID);
  // Parses any layout string. A token that cannot be read (missing, a single character, an amount
  // that is not a digit) is reported and treated as "00"; tokens beyond the ninth are reported
  // and ignored.
  static Arena ParseArena(const std::string& layout);
  // Gold for a won match: 100 in arena 0, 2500 in arena 9, otherwise 250 x the arena number; a
  // number outside 0..9 pays like the plain arena 0.
  static int GetWinBonus(int arena);
  // The saved arena ("mapSelected"): the default when none is saved, else brought into 0..9.
  static int SelectedArena(int defaultValue);
};
