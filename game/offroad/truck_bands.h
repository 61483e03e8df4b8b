#pragma once
// The arithmetic of the truck's speed-band gearbox, kept apart from the component so that the
// bands, revs and steering can be checked without a scene. Speeds are in mph; a band is
// MaxSpeed / numberOfGears wide.
namespace game::truck {

// mph per m/s: the truck kit measures its speeds in miles per hour.
inline constexpr float kMphPerMs = 2.2369363f;

// The speed as a share of the top speed (0 when the top speed is not positive).
float speedFraction(float speedMph, float maxSpeedMph);

// Where the speed lies inside band `gear` of `gears`: 0 at its lower edge, 1 at its upper.
float bandPosition(float fraction, int gear, int gears);

// Engine revs 0 … 1: each band starts higher than the one before (1 − (1 − g/n)²) and climbs
// to 1 with the band position.
float revs(int gear, int gears, float gearFactor);

// What the shift sequence does at one tick: first a downshift when the speed fell below the
// band's lower edge, then (with the same speed) an upshift when it passed the upper edge.
struct ShiftDecision {
  bool down = false;
  bool up = false;
};
ShiftDecision shiftFor(float fraction, int gear, int gears);

// Front-wheel steer angle (degrees) for one physics step: the full `maxSteer` at standstill,
// narrowing towards `minSteer` as |v| (m/s) approaches the top speed figure.
float steerAngle(float dt, float input, float speedMs, float maxSpeed, float minSteer,
                 float maxSteer);

}  // namespace game::truck
