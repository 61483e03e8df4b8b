#pragma once
// Measurements on rendered or decoded audio used by the audio tests.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio_test {

// Root mean square of `count` samples starting at `begin`, taking every `stride`-th value
// (stride 2 reads one channel of interleaved stereo).
double rms(const float* samples, size_t count, size_t stride = 1);
// Magnitude of the component at `hz` (Goertzel), normalised so that a full-scale sine gives 0.5.
double toneMagnitude(const std::vector<float>& mono, int rate, double hz);
// The frequency in [lo, hi] with the largest magnitude, scanned in `step` Hz steps.
double dominantFrequency(const std::vector<float>& mono, int rate, double lo, double hi,
                         double step);
// 16-bit PCM to floats in [-1, 1].
std::vector<float> toFloat(const std::vector<int16_t>& pcm);
// A sine clip's samples: `seconds` long at `rate`, amplitude `amp`.
std::vector<int16_t> sine(int rate, double hz, double seconds, double amp);

}  // namespace audio_test
