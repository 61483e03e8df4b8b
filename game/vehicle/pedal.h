#pragma once
// The driver's one pedal axis (`verticalInput`, -1..1: throttle forward, brake or reverse
// backward) decoded once per step into the parts every consumer reads: the gearbox, the
// engine speed, the drive torque, the brakes and ABS, the coasting resistance and the sounds.
// The thresholds at which the pedal counts as pressed are named here, once.
#include <cmath>

#include "engine/math/mathf.h"

namespace game {

// Below this the pedal counts as released for drive torque, the player's brakes and the
// spinning-wheel and creep brakes (fraction of full travel).
inline constexpr float kPedalDeadZone = 0.05f;
// Below this the automatic gearbox treats the pedal as released and holds first or reverse;
// above it the throttle may kick the gearbox up.
inline constexpr float kGearboxIdlePedal = 0.1f;
// Brake pedal that asks the automatic gearbox for reverse at a standstill, by input device:
// the keyboard's axis ramps, so it must be pressed nearly fully; touch pedals are lighter; an
// AI driver's output is exact. The same values let the throttle select first again.
inline constexpr float kReverseRequestKeyboard = 0.8f;
inline constexpr float kReverseRequestTouch = 0.2f;
inline constexpr float kReverseRequestAI = 0.05f;
// Pedal that starts a stopped engine (when the vehicle allows it): player and AI driver.
inline constexpr float kEngineStartPedalPlayer = 0.5f;
inline constexpr float kEngineStartPedalAI = 0.05f;
// Pedal below which the holding brake of an almost still vehicle acts: player and AI driver.
inline constexpr float kHoldingBrakePedalPlayer = 0.5f;
inline constexpr float kHoldingBrakePedalAI = 0.05f;
// Pedal above which the player tips the vehicle in the air (air control).
inline constexpr float kAirControlPedal = 0.1f;
// Pedal beyond which a standing launch against the hand brake or in neutral builds the
// launch torque bonus.
inline constexpr float kLaunchPedal = 0.9f;

struct Pedal {
  float axis = 0;      // the raw axis, -1..1
  float throttle = 0;  // forward part, 0..1
  float brake = 0;     // backward part (brake, or reverse in automatic), 0..1
  float amount = 0;    // |axis|: whichever part is pressed, 0..1

  static Pedal decode(float axis) {
    Pedal p;
    p.axis = axis;
    p.throttle = eng::math::clamp(axis, 0, 1);
    p.brake = std::fabs(eng::math::clamp(axis, -1, 0));
    p.amount = std::fabs(axis);
    return p;
  }
  // The automatic gearbox's reverse request: the brake pressed beyond `threshold`.
  bool requestsReverse(float threshold) const { return brake > threshold; }
};

}  // namespace game
