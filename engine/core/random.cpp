/*
 * Produces random numbers from one state that all callers share: seed() restarts the sequence and
 * every draw advances it, so the order of calls decides who gets which number.
 */
#include "engine/core/random.h"

namespace eng {
namespace {
uint64_t gState = 0x853c49e6748fea9bULL;
uint64_t gIncrement = 0xda3e39cb94b95bdbULL;
}  // namespace

void Random::seed(uint64_t seed) {
  gState = 0;
  // An odd increment lets the state pass through all 2^64 values before repeating.
  gIncrement = (seed << 1u) | 1u;
  nextU32();
  gState += seed;
  nextU32();
}

uint32_t Random::nextU32() {
  uint64_t old = gState;
  gState = old * 6364136223846793005ULL + gIncrement;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps the distribution exactly uniform.
  uint64_t limit = (0x100000000ULL / span) * span;
  // With a span of 10 the limit is 4294967290, so the six highest draws are redrawn.
  uint64_t r;
  do {
    r = nextU32();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::value() {
  return static_cast<float>(nextU32() / 4294967295.0);
}

float Random::range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace eng
