#pragma once
// A small deterministic random generator (splitmix64). The standard library's distributions
// differ between implementations, so the tool draws its own numbers: the same description
// gives the same town, byte for byte, on every machine.
#include <cstdint>
#include <string_view>

namespace towngen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // A generator for one named part of the town, so that editing one block does not reshuffle
  // every other block.
  static Rng forPart(uint64_t seed, std::string_view part);

  uint64_t next();
  // Uniform in [lo, hi).
  double uniform(double lo, double hi);
  // Uniform integer in [lo, hi] (inclusive).
  int range(int lo, int hi);

 private:
  uint64_t state_;
};

}  // namespace towngen
