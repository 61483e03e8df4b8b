#include "tools/towngen/rng.h"

namespace towngen {

Rng Rng::forPart(uint64_t seed, std::string_view part) {
  // FNV-1a of the part name mixed with the seed.
  uint64_t h = 1469598103934665603ull;
  for (char c : part) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return Rng(seed * 0x9e3779b97f4a7c15ull ^ h);
}

uint64_t Rng::next() {
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi) {
  // 53 random bits give every double in [0, 1) the same spacing.
  double unit = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
  return lo + (hi - lo) * unit;
}

int Rng::range(int lo, int hi) {
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  return lo + static_cast<int>(next() % span);
}

}  // namespace towngen
