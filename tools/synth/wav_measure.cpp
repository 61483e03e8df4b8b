#include "tools/synth/wav_measure.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Power at `hz` over the stretch (Goertzel, with a Hann window), normalised per sample.
double power(const std::vector<float>& w, int rate, double hz) {
  const double k = 2 * std::cos(2 * kPi * hz / rate);
  double s1 = 0, s2 = 0;
  for (float x : w) {
    const double s = x + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double p = s1 * s1 + s2 * s2 - k * s1 * s2;
  return p / (static_cast<double>(w.size()) * w.size());
}

// Two cascaded RBJ high-pass sections at `hz` (Q 0.707): 24 dB per octave below it.
double highPassRms(const float* x, size_t n, int rate, double hz) {
  const double w = 2 * kPi * hz / rate, alpha = std::sin(w) / (2 * 0.7071);
  const double c = std::cos(w), a0 = 1 + alpha;
  const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0;
  const double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
  double s[2][4] = {};  // x1, x2, y1, y2 per section
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    double v = x[i];
    for (auto& st : s) {
      const double y = b0 * v + b1 * st[0] + b2 * st[1] - a1 * st[2] - a2 * st[3];
      st[1] = st[0];
      st[0] = v;
      st[3] = st[2];
      st[2] = y;
      v = y;
    }
    sum += v * v;
  }
  return std::sqrt(sum / n);
}

}  // namespace

StretchMeasure measureStretch(const float* samples, size_t count, int rate) {
  StretchMeasure m;
  if (count == 0 || rate <= 0) return m;
  double sum = 0;
  for (size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  m.rms = std::sqrt(sum / count);
  m.rmsDb = m.rms > 1e-6 ? 20 * std::log10(m.rms) : -120;
  const double above = highPassRms(samples, count, rate, 1500);
  m.highDb = above > 1e-6 ? 20 * std::log10(above) : -120;
  // The spectrum is read on at most one second from the middle of the stretch, windowed.
  const size_t n = std::min(count, static_cast<size_t>(rate));
  const size_t start = (count - n) / 2;
  std::vector<float> w(n);
  for (size_t i = 0; i < n; ++i)
    w[i] = static_cast<float>(samples[start + i] * (0.5 - 0.5 * std::cos(2 * kPi * i / (n - 1))));
  double best = -1, bestLow = -1, total = 0, weighted = 0, low = 0, mid = 0, high = 0;
  // 2 Hz steps to 1 kHz, then 10 Hz steps: fine where engines and rolling tones sit.
  for (double hz = 20; hz <= 8000; hz += hz < 1000 ? 2 : 10) {
    const double p = power(w, rate, hz) * (hz < 1000 ? 2 : 10);  // per Hz of the scan
    total += p;
    weighted += p * hz;
    (hz < 300 ? low : hz < 1500 ? mid : high) += p;
    if (hz <= 4000 && p > best) {
      best = p;
      m.dominantHz = hz;
    }
    if (hz <= 400 && p > bestLow) {
      bestLow = p;
      m.dominantLowHz = hz;
    }
  }
  if (total > 0) {
    m.centroidHz = weighted / total;
    m.lowShare = low / total;
    m.midShare = mid / total;
    m.highShare = high / total;
  }
  return m;
}

}  // namespace synth
