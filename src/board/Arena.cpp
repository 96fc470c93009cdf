// A parsed arena layout; starts as the plain board.
#include "board/Arena.h"

Arena::Arena() {
  specialities.fill(TileModifier::Type::NONE);
  ammounts.fill(0);
}
