/*
 * Turns a clip name into a repeatable stream of random numbers and supplies the filters, decaying
 * sounds and finishing steps that recipes apply to float buffers. The add functions mix into what
 * a buffer already holds, so layers can be stacked, and they stop at its end instead of growing
 * it. A Biquad remembers its last two inputs and outputs, so samples must reach it in time order.
 * Scaling to a peak belongs last, since later changes could move that peak.
 */
#include "tools/synth/dsp.h"

#include <algorithm>
#include <cmath>

namespace synth {

Rng Rng::forName(std::string_view name) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 1099511628211ull;
  }
  return Rng(h);
}

uint64_t Rng::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float Rng::uniform() {
  // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and rounding
  // never yields 1.
  return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24);
}
float Rng::uniform(float lo, float hi) {
  return lo + (hi - lo) * uniform();
}

namespace {
struct Coefficients {
  double w, cosw, alpha;
};
Coefficients prepare(double hz, double q) {
  // The clamp keeps the angle between 0 and pi, where the sine is positive: a request for 12000 Hz
  // is treated as 10804.5 Hz.
  const double w = kTwoPi * std::clamp(hz, 1.0, kSampleRate * 0.49) / kSampleRate;
  return {w, std::cos(w), std::sin(w) / (2.0 * q)};
}
}  // namespace

Biquad Biquad::lowPass(double hz, double q) {
  const Coefficients c = prepare(hz, q);
  const double a0 = 1 + c.alpha;
  Biquad f;
  f.b0_ = (1 - c.cosw) / 2 / a0;
  f.b1_ = (1 - c.cosw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c.cosw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

Biquad Biquad::highPass(double hz, double q) {
  const Coefficients c = prepare(hz, q);
  const double a0 = 1 + c.alpha;
  Biquad f;
  f.b0_ = (1 + c.cosw) / 2 / a0;
  f.b1_ = -(1 + c.cosw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c.cosw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

Biquad Biquad::bandPass(double hz, double q) {
  const Coefficients c = prepare(hz, q);
  const double a0 = 1 + c.alpha;
  Biquad f;
  f.b0_ = c.alpha / a0;
  f.b1_ = 0;
  f.b2_ = -c.alpha / a0;
  f.a1_ = -2 * c.cosw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

float Biquad::process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

// The filter is taken by value, so the caller's copy keeps its own history.
void apply(Biquad filter, Buffer& b) {
  for (float& s : b) s = filter.process(s);
}

void addMode(Buffer& b, int start, double hz, double decaySeconds, float amplitude, double phase) {
  // After seven decay times the level is e^-7, about 0.0009 of the start, so the rest is dropped.
  const int end = std::min<int>(static_cast<int>(b.size()), start + samples(decaySeconds * 7));
  // A negative start skips the samples before the buffer, but time still counts from start, so the
  // sound enters partly decayed.
  for (int i = std::max(start, 0); i < end; ++i) {
    const double t = timeOf(i - start);
    b[i] += amplitude *
            static_cast<float>(std::exp(-t / decaySeconds) * std::sin(kTwoPi * hz * t + phase));
  }
}

void addNoiseBurst(Buffer& b, Rng& rng, int start, double decaySeconds, float amplitude,
                   double bandHz, double bandQ) {
  const int end = std::min<int>(static_cast<int>(b.size()), start + samples(decaySeconds * 7));
  Biquad band = Biquad::bandPass(bandHz > 0 ? bandHz : 1000, bandQ);
  for (int i = std::max(start, 0); i < end; ++i) {
    const double t = timeOf(i - start);
    float n = rng.noise();
    if (bandHz > 0) n = band.process(n) * 2.0f;
    b[i] += amplitude * static_cast<float>(std::exp(-t / decaySeconds)) * n;
  }
}

void fade(Buffer& b, double in, double out) {
  const int n = static_cast<int>(b.size());
  const int fin = std::min(samples(in), n);
  const int fout = std::min(samples(out), n);
  for (int i = 0; i < fin; ++i) b[i] *= static_cast<float>(i) / fin;
  for (int i = 0; i < fout; ++i) b[n - 1 - i] *= static_cast<float>(i) / fout;
}

void crossfadeLoop(Buffer& b, int overlap, bool equalPower) {
  const int loop = static_cast<int>(b.size()) - overlap;
  if (overlap <= 0 || loop <= overlap) return;
  for (int i = 0; i < overlap; ++i) {
    // Weight of the overlap (the signal that follows the loop's end) falls from 1 to 0.
    const double x = (i + 0.5) / overlap;
    const float tail =
        equalPower ? static_cast<float>(std::cos(x * kTwoPi / 4)) : static_cast<float>(1.0 - x);
    const float head =
        equalPower ? static_cast<float>(std::sin(x * kTwoPi / 4)) : static_cast<float>(x);
    // With 10 samples and an overlap of 2, loop is 8: b[0] is mostly b[8], which followed b[7],
    // the new last sample. Because loop exceeds overlap, b[loop + i] is still unmodified when
    // read.
    b[i] = tail * b[loop + i] + head * b[i];
  }
  b.resize(loop);
}

void normalise(Buffer& b, float peak) {
  float m = 0;
  for (float s : b) m = std::max(m, std::fabs(s));
  if (m < 1e-9f) return;
  const float k = peak / m;
  for (float& s : b) s *= k;
}

}  // namespace synth
