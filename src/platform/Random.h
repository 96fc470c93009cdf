// The engine's uniform random generator, seedable so that a match can be replayed.
// An integer range (a, b) yields a to b - 1 (a when b <= a); a real range includes both ends.
#pragma once
#include <array>
#include <cstdint>

namespace eng {

class Random {
 public:
  static constexpr uint64_t DEFAULT_SEED = 0x5eed;  // the state a run starts with before any InitState
  static void InitState(uint64_t seed);
  static uint64_t seed();
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // 0 to 1 inclusive
  static uint32_t next();
  // The generator's whole state: a saved game takes up the very sequence it left.
  using Generator = std::array<uint32_t, 4>;
  static Generator GetState();
  static void SetState(const Generator& state);
};

}  // namespace eng
