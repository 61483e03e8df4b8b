// The sound synthesiser: deterministic output, seamless loops, and committed clips that are
// what the synthesiser makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/clip_loader.h"
#include "engine/audio/wav_writer.h"
#include "tools/synth/clip_recipes.h"

namespace {

using synth::ClipRecipe;

// Linear-prediction error over a window starting just before the loop's join, relative to
// the 99th percentile of the same measure over the whole clip (played in a circle).
double joinSurprise(const std::vector<int16_t>& s) {
  constexpr int kOrder = 12;
  constexpr long kWindow = 32;
  const long n = static_cast<long>(s.size());
  // Autocorrelation and Levinson-Durbin recursion.
  double r[kOrder + 1] = {};
  for (int k = 0; k <= kOrder; ++k) {
    for (long i = k; i < n; ++i) r[k] += double(s[i]) * s[i - k];
  }
  double a[kOrder + 1] = {1};
  double e = r[0] > 0 ? r[0] : 1;
  for (int i = 1; i <= kOrder; ++i) {
    double acc = r[i];
    for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
    const double k = -acc / e;
    double next[kOrder + 1];
    std::copy(a, a + kOrder + 1, next);
    for (int j = 1; j < i; ++j) next[j] = a[j] + k * a[i - j];
    next[i] = k;
    std::copy(next, next + kOrder + 1, a);
    e *= 1 - k * k;
  }
  auto residual = [&](long i) {
    double v = 0;
    for (int j = 0; j <= kOrder; ++j) v += a[j] * s[((i - j) % n + n) % n];
    return v;
  };
  auto windowError = [&](long start) {
    double sum = 0;
    for (long k = -kWindow / 4; k < kWindow - kWindow / 4; ++k) {
      const double v = residual(start + k);
      sum += v * v;
    }
    return sum;
  };
  std::vector<double> errors;
  for (long c = kWindow; c + kWindow < n; c += kWindow * 2) errors.push_back(windowError(c));
  std::sort(errors.begin(), errors.end());
  const double typical = errors[errors.size() * 99 / 100];
  return typical > 0 ? windowError(0) / typical : 0.0;
}

TEST(Synth, SameBytesEveryTime) {
  for (const ClipRecipe& r : synth::clipRecipes()) {
    const auto a = eng::encodeWav16(*synth::renderClip(r));
    const auto b = eng::encodeWav16(*synth::renderClip(r));
    EXPECT_EQ(a, b) << r.name;
  }
}

TEST(Synth, LoopsJoinWithoutAClick) {
  for (const ClipRecipe& r : synth::clipRecipes()) {
    if (!r.loop) continue;
    const eng::AudioClipPtr clip = synth::renderClip(r);
    const std::vector<int16_t>& s = clip->samples();
    ASSERT_GT(s.size(), 100u) << r.name;
    EXPECT_GE(clip->lengthSeconds(), 0.5) << r.name;
    EXPECT_LE(clip->lengthSeconds(), 2.05) << r.name;
    // A click at the join is a sample the clip's own structure does not predict. Fit a
    // linear predictor to the clip, and compare its error over a short window across the
    // join (the clip played twice) with the same window slid along the clip.
    EXPECT_LE(joinSurprise(s), 1.5) << r.name;
  }
}

TEST(Synth, EveryClipIsAudibleMono22kAndTheSetIsSmall) {
  size_t bytes = 0;
  for (const ClipRecipe& r : synth::clipRecipes()) {
    const eng::AudioClipPtr clip = synth::renderClip(r);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 22050);
    int peak = 0;
    for (int16_t v : clip->samples()) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 16000) << r.name;  // normalised, not silent
    EXPECT_LT(peak, 32767) << r.name;  // and not clipped
    bytes += 44 + clip->samples().size() * 2;
  }
  EXPECT_LT(bytes, 6u * 1000 * 1000);
}

TEST(Synth, CommittedClipsMatchTheSynthesiser) {
  // Run `cmake --build <build> --target regenerate_sounds` after changing a recipe. A couple
  // of least significant bits of slack allow for another maths library's rounding.
  const std::string dir = std::string(BUS_SOURCE_DIR) + "/assets/sounds/";
  for (const ClipRecipe& r : synth::clipRecipes()) {
    const std::string path = dir + r.name + ".wav";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const eng::AudioClipPtr committed = eng::loadAudioClipFile(path);
    ASSERT_TRUE(committed) << path;
    const eng::AudioClipPtr made = synth::renderClip(r);
    ASSERT_EQ(committed->samples().size(), made->samples().size()) << r.name;
    int worst = 0;
    for (size_t i = 0; i < made->samples().size(); ++i) {
      worst = std::max(worst, std::abs(committed->samples()[i] - made->samples()[i]));
    }
    EXPECT_LE(worst, 2) << r.name;
  }
}

}  // namespace
