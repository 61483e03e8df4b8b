/*
 * Computes gear bands, revs, shift decisions and steering from plain numbers, with no state
 * between calls. The gear functions count gears from 0 and treat a gear count below 1 as 1, which
 * keeps their divisions defined.
 */
#include "game/offroad/truck_bands.h"

#include <algorithm>
#include <cmath>

namespace game::truck {

float speedFraction(float speedMph, float maxSpeedMph) {
  // Written as a negated test so that a NaN top speed also gives 0.
  if (!(maxSpeedMph > 0)) return 0;
  return std::fabs(speedMph / maxSpeedMph);
}

float bandPosition(float fraction, int gear, int gears) {
  const int n = std::max(1, gears);
  const float w = 1.0f / static_cast<float>(n);
  // With 5 gears, fraction 0.5 in gear 2 gives (0.5 - 0.4) / 0.2 = 0.5.
  return std::clamp((fraction - w * static_cast<float>(gear)) / w, 0.0f, 1.0f);
}

float revs(int gear, int gears, float gearFactor) {
  const int n = std::max(1, gears);
  // Gear 2 of 4 has share 0.5 and low 0.75, so a gearFactor of 0.5 gives 0.875.
  const float share = 1.0f - static_cast<float>(gear) / static_cast<float>(n);
  const float low = 1.0f - share * share;
  return low + (1.0f - low) * gearFactor;
}

ShiftDecision shiftFor(float fraction, int gear, int gears) {
  const int n = std::max(1, gears);
  const float w = 1.0f / static_cast<float>(n);
  ShiftDecision d;
  int g = gear;
  // Gear 1 of 4 holds from 0.25 to 0.5: 0.2 sets `down`, 0.6 sets `up`.
  if (g > 0 && fraction < w * static_cast<float>(g)) {
    d.down = true;
    --g;
  }
  // The upper edge is taken from the band the tick began in, as the shift sequence does.
  const float up = w * static_cast<float>(gear + 1);
  d.up = fraction > up && g < n - 1;
  return d;
}

float steerAngle(float dt, float input, float speedMs, float maxSpeed, float minSteer,
                 float maxSteer) {
  const float share = maxSpeed > 0 ? std::fabs(speedMs) / maxSpeed : 0.0f;
  return dt * 43.0f * input * (minSteer + (1.0f - share) * (maxSteer - minSteer));
}

}  // namespace game::truck
