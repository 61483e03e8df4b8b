#pragma once
// Pure drivetrain formulas over the torque record: gear bands, shift points, road pitch, gear
// torque curves and fuel use. Every table look-up is range-checked, so level data with short
// tables or a numberOfGears beyond them cannot index past the end.
#include <vector>

#include "game/vehicle/records.h"

namespace game {

// Engine pitch at idle (and the low end of the pitch-to-rpm curve).
inline constexpr float kIdlePitch = 0.85f;
// Automatic shift points around a gear's ideal speed, in gear-table units (km/h /
// speedOfGear): up this far above it, down this far below it.
inline constexpr float kUpShiftAboveIdeal = 17.5f;
inline constexpr float kDownShiftBelowIdeal = 20.0f;
// Higher gears sound lower at the top of their band: the pitch is scaled by
// base - drop x gear / gears, never below the floor.
inline constexpr float kTopGearPitchBase = 1.05f;
inline constexpr float kTopGearPitchDrop = 0.3f;
inline constexpr float kTopGearPitchFloor = 0.7f;

// Forward gears usable with these tables: numberOfGears limited to 1..the table sizes.
int gearCount(const TorqueAdjustmentClass& t);
// Entry `index` of a gear table, or 0 when the table has no such entry.
int tableValue(const std::vector<int>& table, int index);
// Torque factor of gear-table entry `index` at x = km/h / speedOfGear; 0 without such entry.
float gearCurve(const TorqueAdjustmentClass& t, int index, float x);
// Speed above which forward gear g shifts up, and below which it shifts down (km/h).
float upShiftSpeed(const TorqueAdjustmentClass& t, int gear);
float downShiftSpeed(const TorqueAdjustmentClass& t, int gear);
// Engine pitch from road speed in the current gear's band, before the 0.85..S clamp. S is the
// highest pitch. A band whose top is not positive gives the idle pitch 0.85.
float roadPitch(const TorqueAdjustmentClass& t, int gear, float kmh, float S);
// Litres per second at engine pitch `pitch` (clamped to 0.85..S).
float fuelUsePerSecond(float pitch, float S, float consumption);

}  // namespace game
