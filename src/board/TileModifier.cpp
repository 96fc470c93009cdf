// Tile modifiers: the amount and the kind of bonus or block of one tile.
#include "board/TileModifier.h"

#include "platform/ComponentRegistry.h"

void TileModifier::Init(int ammount, Type type) {
  this->ammount = ammount;
  this->type = type;
}

const char* ToString(TileModifier::Type type) {
  switch (type) {
    case TileModifier::Type::HEALTH: return "HEALTH";
    case TileModifier::Type::SCORE: return "SCORE";
    case TileModifier::Type::BLOCKED: return "BLOCKED";
    case TileModifier::Type::NONE: return "NONE";
  }
  return "UNKNOWN";
}

namespace {
const bool registered = [] {
  eng::ComponentType<TileModifier>("TileModifier")
      .field("ammount", &TileModifier::ammount)
      .field("type", &TileModifier::type);
  return true;
}();
}  // namespace
