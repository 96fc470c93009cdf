// The orders the collection grid can be shown in, in the order the sort control steps through them.
#pragma once

enum class Sorting {
  RARITY = 0,
  HEALTH = 1,
  DAMAGE = 2,
  HEALING = 3,
  SPECIAL = 4,
  RARITY_INVERTED = 5,
  QUANTITY = 6,
  KNIGHT = 7,
  GOBLIN = 8,
  ROGUE = 9,
  UNDEAD = 10,
  WIZARD = 11,
  FOLK = 12,
};

inline constexpr int SORTING_COUNT = 13;
