// Values several tests pin: the sides by the letters their boards use, and the collection a new
// player is given.
#pragma once
#include "cards/CardEnums.h"

namespace test {

inline constexpr PlayerIndex P = PlayerIndex::PLAYER;
inline constexpr PlayerIndex E = PlayerIndex::ENEMY;

inline constexpr const char* STARTING_COLLECTION =
    "06100,06100,01110,01110,06070,06080,01050,01130,06010,06010,06050,01140,06010,06020,06020,06020,06100,06100,"
    "06040,06120,01040,01120";

}  // namespace test
