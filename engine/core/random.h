#pragma once
// The seedable random source. A fixed algorithm (PCG32) and our own mapping to ranges make a
// seeded run give the same numbers on every machine.
#include <cstdint>

namespace eng {

class Random {
 public:
  static void seed(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  static float range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  static float value();
  static uint32_t nextU32();
};

}  // namespace eng
