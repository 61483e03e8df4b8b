// Engine loops. An engine is a harmonic series on its cycle frequency (one full four-stroke
// cycle of all cylinders): the harmonics that are multiples of the cylinder count are the
// firing rate and its overtones and dominate; the others come from cylinder-to-cylinder
// imbalance and give the rough, engine-like texture. Combustion noise is pulsed at the firing
// rate. The periodic part is built on an exact whole number of cycles (seamless by
// construction); only the noise needs a crossfade. Played faster, every component rises
// together, so one loop pitches up convincingly over its band.
#include <algorithm>
#include <cmath>

#include "tools/synth/clip_recipes.h"

namespace synth {
namespace {

struct EngineSpec {
  double firingHz = 45;  // firing pulses per second (approximate; rounded to whole samples)
  int cylinders = 6;
  double seconds = 1.5;      // approximate loop length
  double slope = 1.0;        // spectral tilt of the overtones (higher is duller)
  double roughness = 0.25;   // strength of the imbalance harmonics against the firing ones
  double resonanceHz = 300;  // exhaust resonance
  double resonanceMix = 0.3;
  double noise = 0.15;  // combustion noise relative to the harmonics
  double noiseBandHz = 900;
  double limiterHz = 0;  // rev limiter: ignition cut rate (0 = none)
  double whineHz = 0;    // gear whine tone (0 = none)
  double whineLevel = 0;
};

Buffer makeEngine(Rng& rng, const EngineSpec& recipe) {
  // Whole samples per engine cycle, so the loop is an exact number of cycles.
  const int period =
      std::max(8, static_cast<int>(std::lround(kSampleRate * recipe.cylinders / recipe.firingHz)));
  const double cycleHz = static_cast<double>(kSampleRate) / period;
  const double firingHz = cycleHz * recipe.cylinders;
  const int cycles = std::max(1, static_cast<int>(std::lround(recipe.seconds * cycleHz)));
  const int length = cycles * period;
  const double loopHz = static_cast<double>(kSampleRate) / length;  // 1 / loop length
  const int warm = samples(0.25);  // filter settling before the kept part

  // Periodic part: harmonics of the cycle frequency.
  Buffer tone(warm + length, 0.0f);
  const int maxHarmonic = static_cast<int>(4500.0 / cycleHz);
  for (int k = 1; k <= maxHarmonic; ++k) {
    const double f = k * cycleHz;
    const bool firing = k % recipe.cylinders == 0;
    const double ratio = f / firingHz;
    double amp = ratio >= 1 ? std::pow(ratio, -recipe.slope) : std::pow(ratio, 1.5);
    if (!firing) amp *= recipe.roughness * rng.uniform(0.3f, 1.0f);
    const double phase = rng.uniform() * kTwoPi;
    for (int i = 0; i < warm + length; ++i) {
      tone[i] += static_cast<float>(amp * std::sin(kTwoPi * f * timeOf(i - warm) + phase));
    }
  }
  if (recipe.whineHz > 0) {
    const double whine = std::round(recipe.whineHz / loopHz) * loopHz;
    for (int i = 0; i < warm + length; ++i) {
      const double t = timeOf(i - warm);
      tone[i] += static_cast<float>(recipe.whineLevel * (std::sin(kTwoPi * whine * t) +
                                                         0.3 * std::sin(kTwoPi * 2 * whine * t)));
    }
  }
  {
    Buffer resonant = tone;
    apply(Biquad::bandPass(recipe.resonanceHz, 1.2), resonant);
    for (size_t i = 0; i < tone.size(); ++i) {
      tone[i] = static_cast<float>(tone[i] * (1 - recipe.resonanceMix) +
                                   resonant[i] * recipe.resonanceMix * 2.0);
    }
  }
  tone.erase(tone.begin(), tone.begin() + warm);

  // Combustion noise, pulsed at the firing rate, crossfaded into a loop.
  const int overlap = samples(0.08);
  Buffer noise(warm + length + overlap, 0.0f);
  Biquad band = Biquad::bandPass(recipe.noiseBandHz, 0.8);
  for (int i = 0; i < static_cast<int>(noise.size()); ++i) {
    const double phase = std::fmod(timeOf(i - warm) * firingHz + 16.0, 1.0);
    const double pulse = std::exp(-phase * 5.0);
    noise[i] = static_cast<float>(band.process(rng.noise()) * pulse);
  }
  noise.erase(noise.begin(), noise.begin() + warm);
  crossfadeLoop(noise, overlap, true);

  float toneRms = 0;
  for (float s : tone) toneRms += s * s;
  toneRms = std::sqrt(toneRms / length);
  float noiseRms = 0;
  for (float s : noise) noiseRms += s * s;
  noiseRms = std::sqrt(noiseRms / length);
  const float noiseGain = noiseRms > 0 ? static_cast<float>(recipe.noise) * toneRms / noiseRms : 0;

  Buffer out(length);
  for (int i = 0; i < length; ++i) {
    float v = tone[i] + noiseGain * noise[i];
    if (recipe.limiterHz > 0) {
      // Ignition cut: a smoothed square wave at a whole number of cuts per loop.
      const double cut = std::max(1.0, std::round(recipe.limiterHz / loopHz)) * loopHz;
      const double s = std::sin(kTwoPi * cut * timeOf(i));
      v *= static_cast<float>(0.45 + 0.55 * (0.5 + 0.5 * std::tanh(4.0 * s)));
    }
    out[i] = v;
  }
  normalise(out, 0.8f);
  return out;
}

EngineSpec onLoad(double firingHz) {
  EngineSpec s;
  s.firingHz = firingHz;
  s.slope = 0.8;
  s.roughness = 0.3;
  s.noise = 0.25;
  s.resonanceHz = std::min(2.5 * firingHz + 150, 900.0);
  s.noiseBandHz = 1200;
  return s;
}

EngineSpec offLoad(double firingHz) {
  EngineSpec s;
  s.firingHz = firingHz;
  s.slope = 1.4;
  s.roughness = 0.2;
  s.noise = 0.1;
  s.resonanceHz = std::min(1.5 * firingHz + 100, 600.0);
  s.noiseBandHz = 700;
  return s;
}

}  // namespace

void addEngineRecipes(std::vector<ClipRecipe>& out) {
  // The vehicle's own engine loop: recorded near idle so pitches 0.85 … 6 cover the range.
  out.push_back({"engine_loop", true, [](Rng& r) {
                   EngineSpec s = onLoad(45);
                   s.slope = 1.0;
                   return makeEngine(r, s);
                 }});
  // The layered mixer's bands.
  out.push_back({"engine_idle", true, [](Rng& r) {
                   EngineSpec s = offLoad(37.5);
                   s.roughness = 0.3;
                   return makeEngine(r, s);
                 }});
  out.push_back({"engine_low_on", true, [](Rng& r) { return makeEngine(r, onLoad(70)); }});
  out.push_back({"engine_low_off", true, [](Rng& r) { return makeEngine(r, offLoad(70)); }});
  out.push_back({"engine_mid_on", true, [](Rng& r) { return makeEngine(r, onLoad(120)); }});
  out.push_back({"engine_mid_off", true, [](Rng& r) { return makeEngine(r, offLoad(120)); }});
  out.push_back({"engine_high_on", true, [](Rng& r) { return makeEngine(r, onLoad(180)); }});
  out.push_back({"engine_high_off", true, [](Rng& r) { return makeEngine(r, offLoad(180)); }});
  out.push_back({"engine_limiter", true, [](Rng& r) {
                   EngineSpec s = onLoad(200);
                   s.limiterHz = 14;
                   return makeEngine(r, s);
                 }});
  out.push_back({"engine_reversing", true, [](Rng& r) {
                   EngineSpec s = offLoad(60);
                   s.whineHz = 620;
                   s.whineLevel = 0.6;
                   return makeEngine(r, s);
                 }});
}

}  // namespace synth
