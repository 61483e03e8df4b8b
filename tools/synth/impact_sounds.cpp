// Crashes and thunder: broadband bursts, low thumps and sets of inharmonic metal modes.
#include <algorithm>
#include <cmath>

#include "tools/synth/clip_recipes.h"

namespace synth {
namespace {

struct CrashSpec {
  double seconds;
  double thumpHz;
  int modes;  // metal panel resonances
  double modeLowHz, modeHighHz;
  int debris;  // small bits falling afterwards
  bool glass;
};

// Stacks all layers in one buffer at relative levels; only the final normalise sets the loudness,
// so raising one layer makes the others quieter.
Buffer makeCrash(Rng& rng, const CrashSpec& c) {
  Buffer b(samples(c.seconds), 0.0f);
  addNoiseBurst(b, rng, 0, 0.04, 1.0f);            // the hit
  addNoiseBurst(b, rng, 0, 0.12, 0.5f, 500, 0.6);  // body of the impact
  double phase = 0;
  // This loop has no check against the buffer's end, so c.seconds must be at least 0.5.
  for (int i = 0; i < samples(0.5); ++i) {  // pitched-down thump
    const double t = timeOf(i);
    // The pitch falls from 1.4 to 0.6 times thumpHz, so 70 Hz glides from 98 towards 42 Hz.
    // Summing the phase step by step keeps the wave continuous while the frequency changes.
    phase += kTwoPi * (c.thumpHz * (0.6 + 0.8 * std::exp(-t / 0.05))) / kSampleRate;
    b[i] += static_cast<float>(0.9 * std::sin(phase) * std::exp(-t / 0.12));
  }
  for (int k = 0; k < c.modes; ++k) {  // bent metal ringing
    // Spreads modes evenly by pitch ratio, not by Hz: between 180 and 1400 Hz, a draw of 0.5 gives
    // about 502 Hz.
    const double hz = c.modeLowHz * std::pow(c.modeHighHz / c.modeLowHz, rng.uniform());
    addMode(b, samples(rng.uniform(0, 0.02f)), hz, rng.uniform(0.08f, 0.45f),
            rng.uniform(0.05f, 0.22f), rng.uniform() * kTwoPi);
  }
  for (int k = 0; k < c.debris; ++k) {  // rattling debris
    // Debris starts between 0.08 s and 0.08 s plus 60% of the length, so up to 0.8 s in a 1.2 s
    // crash.
    const int at = samples(0.08 + rng.uniform() * (c.seconds * 0.6));
    addNoiseBurst(b, rng, at, 0.01, rng.uniform(0.05f, 0.25f), rng.uniform(800, 3500), 2.0);
  }
  if (c.glass) {
    for (int k = 0; k < 40; ++k) {
      const int at = samples(0.02 + rng.uniform() * 0.7);
      addMode(b, at, rng.uniform(3000, 8500), rng.uniform(0.01f, 0.05f), rng.uniform(0.05f, 0.2f));
    }
  }
  fade(b, 0.0, 0.1);
  normalise(b, 0.9f);
  return b;
}

Buffer makeThunder(Rng& rng, bool close) {
  const double seconds = close ? 4.0 : 4.5;
  const int n = samples(seconds);
  Buffer b(n, 0.0f);
  // Rolling rumble: noise whose level follows a few overlapping swells, darkening over time.
  double swellAt[6], swellWidth[6];
  float swellAmp[6];
  for (int k = 0; k < 6; ++k) {
    swellAt[k] = rng.uniform(0.1f, static_cast<float>(seconds * 0.7));
    swellWidth[k] = rng.uniform(0.3f, 1.2f);
    swellAmp[k] = rng.uniform(0.4f, 1.0f);
  }
  Biquad lp1 = Biquad::lowPass(close ? 900 : 400, 0.7);
  Biquad lp2 = Biquad::lowPass(close ? 600 : 250, 0.7);
  Biquad hp = Biquad::highPass(25);
  for (int i = 0; i < n; ++i) {
    const double t = timeOf(i);
    double level = 0;
    for (int k = 0; k < 6; ++k) {
      // Each swell is a bell curve that peaks at swellAt and falls to 1/e of its peak one
      // swellWidth to either side; overlapping swells add up.
      const double x = (t - swellAt[k]) / swellWidth[k];
      level += swellAmp[k] * std::exp(-x * x);
    }
    b[i] = static_cast<float>(level * hp.process(lp2.process(lp1.process(rng.noise()))) * 4.0);
  }
  if (close) {
    Buffer crack(n, 0.0f);
    addNoiseBurst(crack, rng, 0, 0.03, 1.0f);
    addNoiseBurst(crack, rng, samples(0.05), 0.08, 0.6f, 1500, 0.5);
    for (int i = 0; i < n; ++i) b[i] += 0.6f * crack[i];
  }
  // Close thunder gets no fade-in because its crack starts at sample 0 and would lose its attack.
  fade(b, close ? 0.0 : 0.3, 0.6);
  normalise(b, 0.9f);
  return b;
}

}  // namespace

void addImpactRecipes(std::vector<ClipRecipe>& out) {
  out.push_back({"crash_1", false, [](Rng& r) {
                   // Values follow the field order of CrashSpec: 1.2 s, a 70 Hz thump, 10 modes
                   // from 180 to 1400 Hz, 8 debris bits, no glass.
                   return makeCrash(r, {1.2, 70, 10, 180, 1400, 8, false});
                 }});
  out.push_back({"crash_2", false, [](Rng& r) {
                   return makeCrash(r, {1.5, 55, 16, 120, 900, 14, false});
                 }});
  out.push_back({"crash_3", false, [](Rng& r) {
                   return makeCrash(r, {1.6, 80, 12, 250, 2200, 10, true});
                 }});
  out.push_back({"thunder_1", false, [](Rng& r) { return makeThunder(r, true); }});
  out.push_back({"thunder_2", false, [](Rng& r) { return makeThunder(r, false); }});
}

}  // namespace synth
