// Vehicle effects: horn, reverse beeper, blinker relay, air and hand brake, wheel knock,
// wind and tyre squeal.
#include <algorithm>
#include <cmath>

#include "tools/synth/clip_recipes.h"

namespace synth {
namespace {

// Band-limited sawtooth by additive synthesis (harmonics up to `maxHz`).
double saw(double hz, double t, double maxHz = 6000) {
  double v = 0;
  for (int k = 1; k * hz < maxHz; ++k) v += std::sin(kTwoPi * k * hz * t) / k;
  return v;
}

Buffer horn(Rng&) {
  // A two-trumpet air horn: two sawtooth tones a minor third apart through a brass-like
  // resonance, with a quick swell and a short release.
  const int n = samples(1.1);
  Buffer b(n);
  for (int i = 0; i < n; ++i) {
    const double t = timeOf(i);
    const double vibrato = 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t);
    b[i] = static_cast<float>(saw(311 * vibrato, t, 5000) + 0.8 * saw(370 * vibrato, t, 5000));
  }
  Buffer body = b;
  apply(Biquad::bandPass(1100, 1.0), body);
  for (int i = 0; i < n; ++i) b[i] = 0.35f * b[i] + 1.5f * body[i];
  apply(Biquad::lowPass(4500), b);
  fade(b, 0.03, 0.09);
  normalise(b, 0.85f);
  return b;
}

Buffer reverseBeeper(Rng&) {
  // One beep and its pause: the game repeats the clip while reverse is engaged.
  const int n = samples(1.0);
  Buffer b(n, 0.0f);
  const int on = samples(0.45);
  for (int i = 0; i < on; ++i) {
    const double t = timeOf(i);
    double v = 0;
    for (int k = 1; k <= 7; k += 2) v += std::sin(kTwoPi * 1000 * k * t) / k;  // soft square
    const double ramp = std::min({1.0, t / 0.005, (timeOf(on) - t) / 0.005});
    b[i] = static_cast<float>(v * ramp);
  }
  normalise(b, 0.7f);
  return b;
}

void addClick(Buffer& b, Rng& rng, int at, double hz, float amp) {
  addNoiseBurst(b, rng, at, 0.002, amp, 4000, 0.7);
  addMode(b, at, hz, 0.012, amp * 0.8f);
  addMode(b, at, hz * 2.7, 0.006, amp * 0.4f);
}

Buffer blinkerTick(Rng& rng) {
  // Relay: a "tick" when it closes and a softer "tock" when it opens, 1.6 cycles per second.
  const int n = samples(0.625);
  Buffer b(n, 0.0f);
  addClick(b, rng, samples(0.01), 2600, 1.0f);
  addClick(b, rng, samples(0.32), 1500, 0.7f);
  normalise(b, 0.7f);
  return b;
}

Buffer hiss(Rng& rng, double seconds, double attack, double decay, double lowHz, double highHz) {
  const int n = samples(seconds);
  Buffer b(n);
  for (float& s : b) s = rng.noise();
  apply(Biquad::highPass(lowHz), b);
  apply(Biquad::lowPass(highHz), b);
  for (int i = 0; i < n; ++i) {
    const double t = timeOf(i);
    b[i] *= static_cast<float>(std::min(1.0, t / attack) *
                               std::exp(-std::max(0.0, t - attack) / decay));
  }
  fade(b, 0.0, 0.05);
  return b;
}

Buffer airBrake(Rng& rng) {
  // The release hiss: a sharp burst that settles into a longer falling hiss.
  Buffer b = hiss(rng, 1.4, 0.015, 0.35, 1200, 8000);
  Buffer tail = hiss(rng, 1.4, 0.05, 0.6, 2500, 6000);
  for (size_t i = 0; i < b.size(); ++i) b[i] += 0.4f * tail[i];
  addMode(b, 0, 95, 0.05, 0.3f);  // the valve's thump
  normalise(b, 0.8f);
  return b;
}

Buffer handBrake(Rng& rng) {
  // Ratchet clicks of the lever, then the park brake's air release.
  Buffer b(samples(0.9), 0.0f);
  for (int k = 0; k < 6; ++k) {
    addClick(b, rng, samples(0.02 + k * 0.045), 1900 + 150 * k, 0.8f - 0.05f * k);
  }
  Buffer air = hiss(rng, 0.55, 0.01, 0.15, 1500, 7000);
  const int at = samples(0.32);
  for (size_t i = 0; i < air.size() && at + i < b.size(); ++i) b[at + i] += 0.6f * air[i];
  normalise(b, 0.8f);
  return b;
}

Buffer wheelKnock(Rng& rng) {
  // A wheel dropping onto the road: a low pitched-down thump plus a short suspension rattle.
  const int n = samples(0.35);
  Buffer b(n, 0.0f);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = timeOf(i);
    const double hz = 45 + 55 * std::exp(-t / 0.04);
    phase += kTwoPi * hz / kSampleRate;
    b[i] = static_cast<float>(std::sin(phase) * std::exp(-t / 0.07));
  }
  addNoiseBurst(b, rng, 0, 0.008, 0.5f, 600, 0.7);
  addMode(b, samples(0.004), 340, 0.03, 0.25f);
  addMode(b, samples(0.006), 610, 0.02, 0.15f);
  normalise(b, 0.85f);
  return b;
}

Buffer wind(Rng& rng) {
  // Broadband rush with slow gusts whose period divides the loop.
  const double seconds = 2.0;
  const int n = samples(seconds);
  const int overlap = samples(0.25);
  Buffer b(n + overlap);
  Biquad low = Biquad::lowPass(900, 0.6);
  Biquad whistle = Biquad::bandPass(1700, 4.0);
  for (int i = 0; i < n + overlap; ++i) {
    const float w = rng.noise();
    const double t = timeOf(i);
    const double gust = 0.75 + 0.15 * std::sin(kTwoPi * t / seconds) +
                        0.1 * std::sin(kTwoPi * 3 * t / seconds + 1.3);
    b[i] = static_cast<float>((low.process(w) + 0.15 * whistle.process(w)) * gust);
  }
  crossfadeLoop(b, overlap, true);
  normalise(b, 0.7f);
  return b;
}

Buffer tyreSqueal(Rng& rng) {
  // Rubber stick-slip: a strong tone near 950 Hz with overtones and wavering pitch, over a
  // band of scraping noise.
  const double seconds = 1.5;
  const int n = samples(seconds);
  const int overlap = samples(0.1);
  Buffer b(n + overlap);
  Biquad band = Biquad::bandPass(2200, 1.0);
  double phase = 0;
  for (int i = 0; i < n + overlap; ++i) {
    const double t = timeOf(i);
    const double hz = 950 * (1 + 0.03 * std::sin(kTwoPi * 6 * t / seconds * 4) +
                             0.015 * std::sin(kTwoPi * 17 * t / seconds));
    phase += kTwoPi * hz / kSampleRate;
    const double tone = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
    b[i] = static_cast<float>(0.6 * tone + 0.8 * band.process(rng.noise()));
  }
  crossfadeLoop(b, overlap, true);
  normalise(b, 0.75f);
  return b;
}

}  // namespace

void addVehicleRecipes(std::vector<ClipRecipe>& out) {
  out.push_back({"horn", false, horn});
  out.push_back({"reverse_beeper", false, reverseBeeper});
  out.push_back({"blinker_tick", true, blinkerTick});
  out.push_back({"air_brake", false, airBrake});
  out.push_back({"hand_brake", false, handBrake});
  out.push_back({"wheel_knock", false, wheelKnock});
  out.push_back({"wind", true, wind});
  out.push_back({"tyre_squeal", true, tyreSqueal});
}

}  // namespace synth
