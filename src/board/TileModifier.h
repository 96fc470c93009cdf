// What a board tile carries besides its card: a health bonus, a score multiplier, a block, or
// nothing. Added to a blocked tile itself, or to the bonus marker drawn over a bonus tile.
#pragma once
#include "platform/Component.h"

class TileModifier : public eng::Component {
 public:
  enum class Type { HEALTH = 0, SCORE = 1, BLOCKED = 2, NONE = 3 };

  // A modifier made without Init is a health bonus of 0 (the first match relies on that to block
  // and unblock every tile).
  int ammount = 0;
  Type type = Type::HEALTH;

  void Init(int ammount, Type type);
};

// The name a modifier type is written with in logs.
const char* ToString(TileModifier::Type type);
