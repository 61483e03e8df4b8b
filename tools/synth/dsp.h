#pragma once
// Building blocks of the sound synthesiser: a seeded noise source, filters, envelopes and the
// finishing steps (loop crossfade, normalisation, conversion to 16-bit). Everything is plain
// arithmetic on float buffers, so the same program gives the same bytes on every run.
#include <cstdint>
#include <string_view>
#include <vector>

namespace synth {

inline constexpr int kSampleRate = 22050;  // Hz, every clip
inline constexpr double kTwoPi = 6.283185307179586;

using Buffer = std::vector<float>;

// SplitMix64: small, fast, and identical everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  static Rng forName(std::string_view name);  // seed from a stable hash of the clip name
  uint64_t next();
  float uniform();                                   // [0, 1)
  float uniform(float lo, float hi);                 // [lo, hi)
  float noise() { return uniform() * 2.0f - 1.0f; }  // white, [-1, 1)

 private:
  uint64_t state_;
};

// RBJ biquad (direct form I). Frequencies in Hz at kSampleRate.
class Biquad {
 public:
  static Biquad lowPass(double hz, double q = 0.7071);
  static Biquad highPass(double hz, double q = 0.7071);
  static Biquad bandPass(double hz, double q);  // 0 dB peak gain
  float process(float x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Runs `filter` over the whole buffer in place.
void apply(Biquad filter, Buffer& b);

inline int samples(double seconds) {
  return static_cast<int>(seconds * kSampleRate + 0.5);
}
inline double timeOf(int i) {
  return static_cast<double>(i) / kSampleRate;
}

// A decaying sine "mode" added into `b` from sample `start`: amplitude × e^(−t/decay).
void addMode(Buffer& b, int start, double hz, double decaySeconds, float amplitude,
             double phase = 0);
// A burst of white noise with an exponential decay, through an optional band-pass.
void addNoiseBurst(Buffer& b, Rng& rng, int start, double decaySeconds, float amplitude,
                   double bandHz = 0, double bandQ = 1);
// Linear fade in over the first `in` seconds and out over the last `out` seconds.
void fade(Buffer& b, double in, double out);

// Makes a loop seamless: `b` holds the loop plus `overlap` extra samples at its end, which
// are crossfaded over the loop's start (equal power) and removed, so the last sample leads
// into the first as it led into the overlap. Equal-power suits noise (uncorrelated ends);
// equal-gain suits periodic content, whose ends are the same signal.
void crossfadeLoop(Buffer& b, int overlap, bool equalPower = true);
// Scales so that the largest magnitude is `peak` (a silent buffer is left alone).
void normalise(Buffer& b, float peak);

}  // namespace synth
