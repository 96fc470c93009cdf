// A small, portable generator (xoshiro128**) so that the same seed gives the same game everywhere.
#include "platform/Random.h"

namespace eng {
namespace {
// One process-wide state feeds every draw: next() steps its four words, and value() and both Range
// forms draw through it. InitState fills the words from a seed by way of splitmix. GetState and
// SetState copy the words alone, so a restore leaves seed() as it was.
struct State {
  uint32_t s[4];
  uint64_t seed;
};
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
State& st() {
  static State s = [] {
    State v{};
    uint64_t x = Random::DEFAULT_SEED;
    v.seed = x;
    for (int i = 0; i < 4; i += 2) {
      uint64_t r = splitmix(x);
      v.s[i] = static_cast<uint32_t>(r);
      v.s[i + 1] = static_cast<uint32_t>(r >> 32);
    }
    return v;
  }();
  return s;
}
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
  State& s = st();
  s.seed = seed;
  // splitmix advances its argument, so it gets a copy and s.seed keeps the value given.
  uint64_t x = seed;
  for (int i = 0; i < 4; i += 2) {
    uint64_t r = splitmix(x);
    s.s[i] = static_cast<uint32_t>(r);
    s.s[i + 1] = static_cast<uint32_t>(r >> 32);
  }
}

uint64_t Random::seed() { return st().seed; }

Random::Generator Random::GetState() {
  const uint32_t* s = st().s;
  return {s[0], s[1], s[2], s[3]};
}

// At least one word must be nonzero: four zeros stay zero through every step of next().
void Random::SetState(const Generator& state) {
  uint32_t* s = st().s;
  for (int i = 0; i < 4; ++i) s[i] = state[i];
}

uint32_t Random::next() {
  uint32_t* s = st().s;
  uint32_t result = rotl(s[1] * 5, 7) * 9;
  // Taken before s[1] is mixed below, since the step needs its old value.
  uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, as INT_MIN to INT_MAX spans 4294967295, too much for an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Unbiased: reject the top slice that would favour small values.
  uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
  uint64_t r;
  // With a span of 6 the limit is 4294967292, so the top four values are drawn again.
  do r = next();
  while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::value() { return static_cast<float>(next() / 4294967295.0); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace eng
