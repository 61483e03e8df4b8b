#pragma once
// Tuning values the vehicle's files share. Each file keeps the values only it uses beside its
// code; these are the ones read in more than one place.
namespace game {

// The physics step used when the engine reports none usable (before the first step), s, and
// the range of steps taken as usable.
inline constexpr float kFallbackStep = 0.02f;
inline constexpr float kShortestStep = 0.0001f;
inline constexpr float kLongestStep = 1.0f;
// Below this speed the vehicle counts as standing for the speed-dependent stabilisers, ground
// friction and tire forces, km/h.
inline constexpr float kMovingKmh = 0.1f;
// Below this speed a wheel turning faster than kCreepRpmRadius / radius (rpm · m) counts as
// creeping: no drive torque, and the creep brake holds it, km/h.
inline constexpr float kStandstillKmh = 0.5f;
inline constexpr float kCreepRpmRadius = 25.0f;

}  // namespace game
