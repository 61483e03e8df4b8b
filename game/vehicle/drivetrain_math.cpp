// Pure drivetrain formulas (see drivetrain_math.h).
#include "game/vehicle/drivetrain_math.h"

#include <algorithm>

#include "engine/math/mathf.h"

namespace game {

using eng::math::clamp;

namespace {
// `consumption` is tenths of a litre per second at full pitch.
constexpr float kConsumptionScale = 10;
}  // namespace

int gearCount(const TorqueAdjustmentClass& t) {
  // The shortest of the four gear tables caps the count, so each gear from 1 up to the result has
  // an entry in every table. With numberOfGears 6 and a table of 5 entries the result is 5.
  const size_t tables =
      std::min({t.gearsArray.size(), t.minVelocityGears.size(), t.idealVelocityGears.size(),
                t.maxVelocityGears.size(), static_cast<size_t>(kGearTableSize)});
  // At least one gear is reported even without tables; tableValue and gearCurve then answer 0 for
  // it.
  if (tables == 0) return 1;
  return std::clamp(t.numberOfGears, 1, static_cast<int>(tables));
}

int tableValue(const std::vector<int>& table, int index) {
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return 0;
  return table[static_cast<size_t>(index)];
}

float gearCurve(const TorqueAdjustmentClass& t, int index, float x) {
  if (index < 0 || static_cast<size_t>(index) >= t.gearsArray.size()) return 0;
  return t.gearsArray[static_cast<size_t>(index)].evaluate(x);
}

float upShiftSpeed(const TorqueAdjustmentClass& t, int gear) {
  const float s = t.speedOfGear;
  // Gears count from 1 and table entries from 0, hence gear - 1. With an ideal of 50 and
  // speedOfGear 1, this gear shifts up above 67.5 km/h and down below 30.
  return s * static_cast<float>(tableValue(t.idealVelocityGears, gear - 1)) +
         kUpShiftAboveIdeal * s;
}

float downShiftSpeed(const TorqueAdjustmentClass& t, int gear) {
  const float s = t.speedOfGear;
  return s * static_cast<float>(tableValue(t.idealVelocityGears, gear - 1)) -
         kDownShiftBelowIdeal * s;
}

float roadPitch(const TorqueAdjustmentClass& t, int gear, float kmh, float S) {
  const float s = t.speedOfGear;
  // Neutral and reverse borrow first gear's band. Below its lower end the pitch holds at lo / hi *
  // S, while a forward gear drops to idle there.
  if (gear <= 0) {
    const float lo = s * static_cast<float>(tableValue(t.minVelocityGears, 0));
    const float hi = s * static_cast<float>(tableValue(t.maxVelocityGears, 0));
    if (!(hi > 0)) return kIdlePitch;
    return clamp(kmh, lo, hi) / hi * S;
  }
  const int band = std::min(gear, gearCount(t)) - 1;
  const float lo = s * static_cast<float>(tableValue(t.minVelocityGears, band));
  const float hi = s * static_cast<float>(tableValue(t.maxVelocityGears, band));
  const int n = std::max(1, t.numberOfGears);
  // With five gears, gear 1 gets 1.05 - 0.06 = 0.99 and gear 5 gets 0.75.
  const float f = clamp(
      kTopGearPitchBase - kTopGearPitchDrop * static_cast<float>(gear) / static_cast<float>(n),
      kTopGearPitchFloor, 1);
  if (kmh < lo || !(hi > 0)) return kIdlePitch;
  return clamp(kmh, lo, hi) / hi * S * f;
}

float fuelUsePerSecond(float pitch, float S, float consumption) {
  // Written as a negated test so that a NaN pitch limit also returns 0 before the division.
  if (!(S > 0)) return 0;
  return clamp(pitch, kIdlePitch, S) / S / kConsumptionScale * consumption;
}

}  // namespace game
