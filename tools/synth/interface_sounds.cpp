// Interface sounds: menu clicks, the prize wheel's tick and chime, the teleporter.
#include <cmath>

#include "tools/synth/clip_recipes.h"

namespace synth {
namespace {

// A bell: inharmonic partials with decays that shorten as they rise.
void addBell(Buffer& b, int at, double hz, float amp) {
  const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
  const double decays[] = {0.9, 0.6, 0.4, 0.25, 0.15};
  const float levels[] = {1.0f, 0.5f, 0.35f, 0.2f, 0.12f};
  for (int k = 0; k < 5; ++k) addMode(b, at, hz * ratios[k], decays[k], amp * levels[k]);
}

Buffer uiClick(Rng& rng) {
  Buffer b(samples(0.06), 0.0f);
  addNoiseBurst(b, rng, 0, 0.001, 0.5f, 6000, 0.7);
  addMode(b, 0, 2000, 0.008, 0.8f);
  normalise(b, 0.6f);
  return b;
}

Buffer uiSelect(Rng&) {
  Buffer b(samples(0.14), 0.0f);
  addMode(b, 0, 880, 0.025, 0.7f);
  addMode(b, samples(0.06), 1320, 0.03, 0.7f);
  normalise(b, 0.6f);
  return b;
}

Buffer wheelTick(Rng& rng) {
  // The pointer flicking over a peg.
  Buffer b(samples(0.05), 0.0f);
  addNoiseBurst(b, rng, 0, 0.0012, 0.7f, 4500, 0.8);
  addMode(b, 0, 3200, 0.006, 0.6f);
  addMode(b, 0, 1150, 0.008, 0.3f);
  normalise(b, 0.7f);
  return b;
}

Buffer prizeChime(Rng&) {
  // A rising major arpeggio ending on a held octave.
  Buffer b(samples(1.8), 0.0f);
  const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
  for (int k = 0; k < 4; ++k) addBell(b, samples(0.11 * k), notes[k], k == 3 ? 1.0f : 0.7f);
  fade(b, 0.0, 0.2);
  normalise(b, 0.8f);
  return b;
}

Buffer teleport(Rng& rng) {
  // A rising sweep with a shimmer of fast partials.
  const int n = samples(0.9);
  Buffer b(n, 0.0f);
  double phase = 0, shimmer = 0;
  for (int i = 0; i < n; ++i) {
    const double x = timeOf(i) / 0.9;
    const double hz = 220 * std::pow(8.0, x);
    phase += kTwoPi * hz / kSampleRate;
    shimmer += kTwoPi * hz * 3.01 / kSampleRate;
    const double env = std::sin(x * kTwoPi / 2);
    b[i] =
        static_cast<float>(env * (std::sin(phase) + 0.3 * std::sin(shimmer) + 0.05 * rng.noise()));
  }
  normalise(b, 0.7f);
  return b;
}

}  // namespace

void addInterfaceRecipes(std::vector<ClipRecipe>& out) {
  out.push_back({"ui_click", false, uiClick});
  out.push_back({"ui_select", false, uiSelect});
  out.push_back({"wheel_tick", false, wheelTick});
  out.push_back({"prize_chime", false, prizeChime});
  out.push_back({"teleport", false, teleport});
}

}  // namespace synth
