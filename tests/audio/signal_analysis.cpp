/*
 * Measures the loudness and tone content of float audio, and makes 16-bit test sines.
 * dominantFrequency runs toneMagnitude over the whole signal once for each candidate frequency, so
 * its cost grows with the range divided by the step.
 */
#include "tests/audio/signal_analysis.h"

#include <algorithm>
#include <cmath>

namespace audio_test {

double rms(const float* samples, size_t count, size_t stride) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < count; i += stride, ++n) sum += double(samples[i]) * samples[i];
  // Divides by the number of samples visited, not by `count`, and gives 0 when there are none.
  return n ? std::sqrt(sum / n) : 0.0;
}

double toneMagnitude(const std::vector<float>& mono, int rate, double hz) {
  const double w = 2 * M_PI * hz / rate;
  const double coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (float x : mono) {
    const double s0 = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  // Rounding can leave a tiny negative power, whose square root would be NaN.
  return std::sqrt(std::max(power, 0.0)) / mono.size();
}

double dominantFrequency(const std::vector<float>& mono, int rate, double lo, double hi,
                         double step) {
  double best = lo, bestMag = -1;
  for (double f = lo; f <= hi; f += step) {
    const double m = toneMagnitude(mono, rate, f);
    // Strictly greater, so a tie keeps the lower frequency.
    if (m > bestMag) {
      bestMag = m;
      best = f;
    }
  }
  return best;
}

std::vector<float> toFloat(const std::vector<int16_t>& pcm) {
  std::vector<float> out(pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i) out[i] = pcm[i] / 32768.0f;
  return out;
}

std::vector<int16_t> sine(int rate, double hz, double seconds, double amp) {
  const size_t n = static_cast<size_t>(seconds * rate);
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    out[i] = static_cast<int16_t>(std::lround(amp * 32767 * std::sin(2 * M_PI * hz * i / rate)));
  }
  return out;
}

}  // namespace audio_test
