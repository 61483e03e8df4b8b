// Cab sounds: pneumatic doors, luggage hatch, wheelchair lift, brake release, dashboard
// switches and the gear lever.
#include <algorithm>
#include <cmath>

#include "tools/synth/clip_recipes.h"

namespace synth {
namespace {

// Mixes band-limited noise into b from sample `at`, so layers add up and whatever would pass the
// buffer's end is dropped. The high-pass at lowHz sets how thin the hiss sounds; decay is the time
// constant, while seconds just cuts it off.
void addHiss(Buffer& b, Rng& rng, int at, double seconds, double decay, float amp, double lowHz) {
  Biquad hp = Biquad::highPass(lowHz);
  Biquad lp = Biquad::lowPass(7000);
  const int n = samples(seconds);
  for (int i = 0; i < n && at + i < static_cast<int>(b.size()); ++i) {
    const double t = timeOf(i);
    // The 10 ms ramp keeps the hiss from starting with a click. With decay 0.12 the level after
    // 0.5 s is exp(-4.17), about 1.5 %, so the cut goes unnoticed.
    const double env = std::min(1.0, t / 0.01) * std::exp(-t / decay);
    b[at + i] += static_cast<float>(amp * env * lp.process(hp.process(rng.noise())));
  }
}

void addThunk(Buffer& b, Rng& rng, int at, double hz, float amp) {
  addMode(b, at, hz, 0.05, amp);
  // 2.3 is not a whole multiple, so the pair sounds like a struck body and not a musical note: 140
  // Hz is joined by 322 Hz.
  addMode(b, at, hz * 2.3, 0.025, amp * 0.4f);
  addNoiseBurst(b, rng, at, 0.006, amp * 0.5f, 1200, 0.8);
}

void addLatch(Buffer& b, Rng& rng, int at, float amp) {
  addNoiseBurst(b, rng, at, 0.003, amp, 3500, 1.0);
  addMode(b, at, 2100, 0.015, amp * 0.6f);
  addMode(b, at, 3400, 0.01, amp * 0.3f);
}

// An electric motor: a buzzing harmonic tone whose speed ramps up, holds and ramps down.
void addMotor(Buffer& b, int at, double seconds, double hz, float amp, bool rising) {
  const int n = samples(seconds);
  double phase = 0;
  for (int i = 0; i < n && at + i < static_cast<int>(b.size()); ++i) {
    const double t = timeOf(i);
    const double x = t / seconds;
    // Rises from 0 to 1 over the first 15 % of the run and falls back over the last 15 %; x =
    // 0.075 gives 0.5. It also scales the output below, so the motor fades in and out.
    const double speed = std::min({1.0, x / 0.15, (1 - x) / 0.15});
    // Pitch starts at 60 % of hz and drifts by 8 % over the run, up or down. For 110 Hz and
    // rising: 66 Hz at the start, 114.4 Hz halfway.
    const double f = hz * (0.6 + 0.4 * speed) * (rising ? 1 + 0.08 * x : 1.08 - 0.08 * x);
    // Phase is summed step by step because f changes; computing it as f times t would bend the
    // pitch wrongly.
    phase += kTwoPi * f / kSampleRate;
    double v = 0;
    for (int k = 1; k <= 8; ++k) v += std::sin(k * phase) / (k * 1.3);
    b[at + i] += static_cast<float>(amp * speed * v);
  }
}

Buffer doorOpen(Rng& rng) {
  Buffer b(samples(1.3), 0.0f);
  addHiss(b, rng, 0, 0.5, 0.12, 0.9f, 1500);  // valve
  addLatch(b, rng, samples(0.05), 0.5f);
  // Ends at 1.05 s, still at about a tenth of its level, just as the thunk comes in.
  addHiss(b, rng, samples(0.15), 0.9, 0.4, 0.35f, 600);  // cylinder pushing the leaves
  addThunk(b, rng, samples(1.05), 140, 0.6f);            // leaves reach their stops
  normalise(b, 0.85f);
  return b;
}

Buffer doorClose(Rng& rng) {
  Buffer b(samples(1.3), 0.0f);
  addHiss(b, rng, 0, 0.4, 0.1, 0.8f, 1800);
  addHiss(b, rng, samples(0.1), 0.9, 0.35, 0.35f, 700);
  addThunk(b, rng, samples(0.95), 95, 1.0f);  // rubber seals meet
  addLatch(b, rng, samples(1.0), 0.4f);
  normalise(b, 0.85f);
  return b;
}

Buffer hatchOpen(Rng& rng) {
  Buffer b(samples(0.8), 0.0f);
  addLatch(b, rng, samples(0.02), 0.9f);
  // Five overlapping knocks from 0.10 to 0.34 s, climbing from 420 to 560 Hz.
  for (int k = 0; k < 5; ++k) addMode(b, samples(0.1 + 0.06 * k), 420 + 35 * k, 0.06, 0.15f);
  addThunk(b, rng, samples(0.55), 180, 0.4f);
  normalise(b, 0.8f);
  return b;
}

Buffer hatchClose(Rng& rng) {
  Buffer b(samples(0.7), 0.0f);
  addThunk(b, rng, samples(0.02), 85, 1.0f);
  addMode(b, samples(0.02), 310, 0.15, 0.3f);  // the panel rings
  addMode(b, samples(0.02), 545, 0.1, 0.2f);
  addLatch(b, rng, samples(0.04), 0.7f);
  normalise(b, 0.85f);
  return b;
}

Buffer lift(Rng& rng, bool opening) {
  Buffer b(samples(2.0), 0.0f);
  addLatch(b, rng, 0, 0.4f);
  // Runs until 1.75 s, so the closing thunk at 1.78 s follows a motor already silent. The opening
  // flag changes nothing but the drift of its pitch.
  addMotor(b, samples(0.05), 1.7, 110, 0.35f, opening);
  addThunk(b, rng, samples(1.78), 120, 0.6f);
  normalise(b, 0.8f);
  return b;
}

Buffer brakeRelease(Rng& rng) {
  Buffer b(samples(0.7), 0.0f);
  addHiss(b, rng, 0, 0.7, 0.15, 1.0f, 2000);
  addMode(b, 0, 110, 0.03, 0.3f);
  normalise(b, 0.8f);
  return b;
}

Buffer button(Rng& rng, double hz) {
  Buffer b(samples(0.12), 0.0f);
  addNoiseBurst(b, rng, 0, 0.0015, 0.8f, 5000, 0.7);
  addMode(b, 0, hz, 0.01, 0.7f);
  addMode(b, samples(0.035), hz * 0.8, 0.008, 0.4f);  // the switch settling
  normalise(b, 0.7f);
  return b;
}

Buffer gearShift(Rng& rng) {
  Buffer b(samples(0.3), 0.0f);
  addNoiseBurst(b, rng, 0, 0.004, 0.6f, 2500, 1.0);
  addThunk(b, rng, samples(0.005), 160, 0.8f);
  addMode(b, samples(0.01), 780, 0.04, 0.25f);
  normalise(b, 0.8f);
  return b;
}

}  // namespace

void addCabRecipes(std::vector<ClipRecipe>& out) {
  out.push_back({"door_open", false, doorOpen});
  out.push_back({"door_close", false, doorClose});
  out.push_back({"hatch_open", false, hatchOpen});
  out.push_back({"hatch_close", false, hatchClose});
  // The lambda fixes the direction, since a recipe is called with the generator alone.
  out.push_back({"lift_open", false, [](Rng& r) { return lift(r, true); }});
  out.push_back({"lift_close", false, [](Rng& r) { return lift(r, false); }});
  out.push_back({"brake_release", false, brakeRelease});
  out.push_back({"cab_button_1", false, [](Rng& r) { return button(r, 1800); }});
  out.push_back({"cab_button_2", false, [](Rng& r) { return button(r, 2400); }});
  out.push_back({"cab_button_3", false, [](Rng& r) { return button(r, 3100); }});
  // The lowest of the four; pitch does not follow the numbering.
  out.push_back({"cab_button_4", false, [](Rng& r) { return button(r, 1250); }});
  out.push_back({"gear_shift", false, gearShift});
}

}  // namespace synth
