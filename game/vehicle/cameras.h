#pragma once
// The pose maths of the vehicle camera styles, free of scenes and components so that every
// formula is tested headless. KoVehicleController's camera members (cameras.cpp) apply them to
// the live camera's transform each frame.
#include "engine/math/types.h"
#include "game/vehicle/camera_records.h"

namespace game {

class VehicleCameraMath {
 public:
  struct Pose {
    eng::Vec3 position{0, 0, 0};
    eng::Quat rotation{1, 0, 0, 0};
  };

  // Group of a style as the touch controls read it from `cameraTypeIndice`: 0 outside views,
  // 1 orbiting styles, 2 head-look styles.
  static int cameraGroup(CameraTypeClass::RotType style);
  // Angle brought into ±360 by one step of 360, then clamped to [min, max].
  static float clampAngle(float angle, float min, float max);
  // Impact shake of the live camera's style: offset strength (m) and whether the camera is put
  // back afterwards (the styles that rewrite their position every frame are not).
  static void shakeParameters(CameraTypeClass::RotType style, float impactTremor, float& shakeValue,
                              bool& returnStartPosition);

  // The recorded physics step (s), or 0.02 s when it is not a usable step (before the first
  // physics step it is 0): accelerations divide by it.
  static float stepOrFallback(float fixedDeltaTime);
  // Frame-rate independent smoothing factor s × (1 − e^(−rate × dt)), s = 1 / time scale.
  static float smoothingFactor(float timeScaleInverse, float rate, float dt);

  // Whether the orbit look inputs change sign: with `invertRotationJoystick` under the touch
  // control types (1 … 4).
  static bool invertsLook(const OrbitalCameraSettingsClass& orbital, int selectControls);
  // A pitch read back from Euler angles ([0, 360)) as a signed angle (−180, 180]: a camera
  // looking slightly up has a small negative pitch, not one near 360.
  static float signedPitch(float eulerX);
  // Lower zoom limit after an obstacle at `hitDistance` on the ray from the target.
  static float orbitLowerLimitAfterHit(float hitDistance, float minDistance, float maxDistance);
  // Orbit pitch after look input y: stays within 0 … 85 degrees (never below the target).
  static float orbitPitch(float yOrbit, float y, const OrbitalCameraSettingsClass& orbital);
  // Orbit distance after zoom input z, within [lowerLimit, maxDistance].
  static float orbitDistance(float distance, float z, float lowerLimit,
                             const OrbitalCameraSettingsClass& orbital);
  // The orbit pose: rotation from (pitch yOrbit, yaw xOrbit), `distance` behind the target.
  static Pose orbitGoal(eng::Vec3 target, float xOrbit, float yOrbit, float distance);

  // Sideways lean of the cab camera (m, ≤ 0: to the left) for the view yaw `rotationXETS`.
  static float etsLean(float rotationXETS, float shift);
  // Where the fixed camera goes: frozen axes keep the start coordinate, the others follow the
  // target plus the start offset; then the optional limits.
  static eng::Vec3 fixedCameraGoal(const FixedCameraSettingsClass& fixed, eng::Vec3 target,
                                   eng::Vec3 startPosition, eng::Vec3 startOffset);

  // Head-look rotation: start × yaw about up × pitch about left (degrees).
  static eng::Quat headLook(eng::Quat start, float yaw, float pitch);
  // Yaw the head turns against a change of yaw rate (rad/s) over one physics step.
  static float headYawTarget(float angularVelocityY, float previousAngularVelocityY, float step,
                             int maxHorizontalDisplacement);
  // Pitch the head tips by with the forward acceleration (m/s²): up when accelerating, down
  // when braking, for a camera that faces forward.
  static float headPitchTarget(eng::Vec3 acceleration, eng::Vec3 vehicleForward,
                               eng::Vec3 vehicleRight, eng::Vec3 cameraForward,
                               float displacementSpeed);
  // The interpolation factor of the head pitch for this frame.
  static float headPitchRate(eng::Vec3 acceleration, float dt);
};

}  // namespace game
