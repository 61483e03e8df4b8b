// Rolling and skidding noise for each kind of ground. Loops of 1.5 s: filtered noise for the
// continuous part, plus "grains" (tiny decaying bursts) for loose surfaces.
#include <cmath>

#include "tools/synth/clip_recipes.h"

namespace synth {
namespace {

constexpr double kLoopSeconds = 1.5;

struct GroundSpec {
  double rumbleHz;  // low-pass of the continuous rumble
  float rumble;     // its level
  double hissLowHz, hissHighHz;
  float hiss;  // tyre/surface hiss level
  double grainsPerSecond;
  double grainHz;     // centre of the grains' band
  double grainDecay;  // s
  float grain;        // grain level
  double wobbleHz;    // slow level wobble (whole cycles per loop)
};

Buffer makeGround(Rng& rng, const GroundSpec& g) {
  const int n = samples(kLoopSeconds);
  const int overlap = samples(0.12);
  const int total = n + overlap;
  Buffer b(total, 0.0f);
  Biquad rumble = Biquad::lowPass(g.rumbleHz, 0.8);
  Biquad rumbleHp = Biquad::highPass(35);
  Biquad hissHp = Biquad::highPass(g.hissLowHz);
  Biquad hissLp = Biquad::lowPass(g.hissHighHz);
  const double wobble = std::round(g.wobbleHz * kLoopSeconds) / kLoopSeconds;
  for (int i = 0; i < total; ++i) {
    const double t = timeOf(i);
    const double level = 1.0 + 0.2 * std::sin(kTwoPi * wobble * t);
    const float r = rumbleHp.process(rumble.process(rng.noise()));
    const float h = hissLp.process(hissHp.process(rng.noise()));
    b[i] = static_cast<float>(level * (g.rumble * r * 3.0f + g.hiss * h));
  }
  // Grains at random times, each with its own pitch and strength.
  const int grains = static_cast<int>(g.grainsPerSecond * (kLoopSeconds + 0.12));
  for (int k = 0; k < grains; ++k) {
    const int at = static_cast<int>(rng.uniform() * total);
    const float amp = g.grain * rng.uniform(0.2f, 1.0f);
    addNoiseBurst(b, rng, at, g.grainDecay * rng.uniform(0.5f, 1.5f), amp,
                  g.grainHz * rng.uniform(0.6f, 1.6f), 1.5);
  }
  crossfadeLoop(b, overlap, true);
  normalise(b, 0.7f);
  return b;
}

GroundSpec asphalt() {
  return {450, 1.0f, 800, 3000, 0.25f, 0, 0, 0, 0, 2};
}
GroundSpec gravel() {
  return {300, 0.6f, 1500, 6000, 0.2f, 260, 2600, 0.006, 0.9f, 1};
}
GroundSpec grass() {
  return {250, 0.4f, 2000, 7000, 0.5f, 40, 3500, 0.01, 0.25f, 3};
}
GroundSpec dirt() {
  return {220, 0.9f, 600, 2500, 0.25f, 90, 900, 0.012, 0.5f, 2};
}

// Skidding on loose ground: the same surface scraped harder and faster.
GroundSpec skidOf(GroundSpec g) {
  g.hiss *= 2.5f;
  g.hissHighHz *= 1.3;
  g.grainsPerSecond = g.grainsPerSecond * 2.5 + 120;
  g.grain = g.grain * 1.3f + 0.3f;
  g.wobbleHz = 4;
  return g;
}

}  // namespace

void addGroundRecipes(std::vector<ClipRecipe>& out) {
  out.push_back({"roll_asphalt", true, [](Rng& r) { return makeGround(r, asphalt()); }});
  out.push_back({"roll_gravel", true, [](Rng& r) { return makeGround(r, gravel()); }});
  out.push_back({"roll_grass", true, [](Rng& r) { return makeGround(r, grass()); }});
  out.push_back({"roll_dirt", true, [](Rng& r) { return makeGround(r, dirt()); }});
  out.push_back({"skid_gravel", true, [](Rng& r) { return makeGround(r, skidOf(gravel())); }});
  out.push_back({"skid_grass", true, [](Rng& r) { return makeGround(r, skidOf(grass())); }});
  out.push_back({"skid_dirt", true, [](Rng& r) { return makeGround(r, skidOf(dirt())); }});
}

}  // namespace synth
