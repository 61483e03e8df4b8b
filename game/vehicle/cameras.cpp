// The pose maths of the vehicle camera styles (VehicleCameraMath); VehicleCameras
// (vehicle_cameras.cpp) applies it to the live camera.
#include "game/vehicle/cameras.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/rotation.h"

namespace game {

using eng::Quat;
using eng::Vec3;
namespace math = eng::math;

int VehicleCameraMath::cameraGroup(CameraTypeClass::RotType style) {
  switch (style) {
    case CameraTypeClass::FirstPerson:
    case CameraTypeClass::ETS_StyleCamera:
      return 2;
    case CameraTypeClass::Orbital:
    case CameraTypeClass::OrbitalThatFollows:
      return 1;
    default:
      return 0;
  }
}

// Only one turn is removed: 370 becomes 10, but 800 becomes 440 and then ends at max.
float VehicleCameraMath::clampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return math::clamp(angle, min, max);
}

// With an impactTremor of 0.1 the outside styles listed first shake by 0.05, the head-look styles
// by 0.01 and the remaining ones by the full 0.1.
void VehicleCameraMath::shakeParameters(CameraTypeClass::RotType style, float impactTremor,
                                        float& shakeValue, bool& returnStartPosition) {
  switch (style) {
    case CameraTypeClass::LookAtThePlayer:
    case CameraTypeClass::Stop:
    case CameraTypeClass::StraightStop:
      shakeValue = 0.5f * impactTremor;
      returnStartPosition = true;
      break;
    case CameraTypeClass::FirstPerson:
    case CameraTypeClass::ETS_StyleCamera:
      shakeValue = 0.1f * impactTremor;
      returnStartPosition = true;
      break;
    default:
      shakeValue = impactTremor;
      returnStartPosition = false;
      break;
  }
}

// NaN fails both comparisons and so also gives 0.02, as does a step longer than 1 s.
float VehicleCameraMath::stepOrFallback(float fixedDeltaTime) {
  return (fixedDeltaTime >= 0.0001f && fixedDeltaTime <= 1.0f) ? fixedDeltaTime : 0.02f;
}

// The exponential makes two half frames close the same gap as one whole frame when
// timeScaleInverse is 1. Rate 2 and dt 0.02 then give about 0.039.
float VehicleCameraMath::smoothingFactor(float timeScaleInverse, float rate, float dt) {
  return timeScaleInverse * (1.0f - std::exp(-rate * dt));
}

bool VehicleCameraMath::invertsLook(const OrbitalCameraSettingsClass& orbital, int selectControls) {
  return orbital.invertRotationJoystick && selectControls >= 1 && selectControls <= 4;
}

// 350 becomes -10, while exactly 180 stays 180.
float VehicleCameraMath::signedPitch(float eulerX) {
  return eulerX > 180.0f ? eulerX - 360.0f : eulerX;
}

// An obstacle may bring the camera nearer than minDistance, down to half of it. With limits 5 and
// 500, a hit at 2 gives 2.5, one at 4 gives 4 and one at 600 gives 500.
float VehicleCameraMath::orbitLowerLimitAfterHit(float hitDistance, float minDistance,
                                                 float maxDistance) {
  const float half = 0.5f * minDistance;
  return hitDistance < half ? half : std::min(hitDistance, maxDistance);
}

// Positive y lowers the pitch: with the default settings y = 1 is worth 0.8 × -5 = -4 degrees, so
// 30 becomes 26.
float VehicleCameraMath::orbitPitch(float yOrbit, float y,
                                    const OrbitalCameraSettingsClass& orbital) {
  return clampAngle(yOrbit + y * orbital.sensibility * (-10.0f * orbital.speedYAxis), 0, 85);
}

float VehicleCameraMath::orbitDistance(float distance, float z, float lowerLimit,
                                       const OrbitalCameraSettingsClass& orbital) {
  return math::clamp(distance - 50.0f * z * orbital.speedScrool, lowerLimit, orbital.maxDistance);
}

// The offset turns with the same rotation the camera gets, which keeps the target on the camera's
// local z axis at any angle.
VehicleCameraMath::Pose VehicleCameraMath::orbitGoal(Vec3 target, float xOrbit, float yOrbit,
                                                     float distance) {
  Pose p;
  p.rotation = math::fromEuler(Vec3(yOrbit, xOrbit, 0));
  p.position = target + p.rotation * Vec3(0, 0, -distance);
  return p;
}

// With shift 0.55 the lean stays 0 until the yaw falls below about -9 degrees, is about -0.22 at
// -20 and reaches the full -0.55 near -37.
float VehicleCameraMath::etsLean(float rotationXETS, float shift) {
  return math::clamp(rotationXETS / 50.0f + shift / 3.0f, -shift, 0.0f);
}

Vec3 VehicleCameraMath::fixedCameraGoal(const FixedCameraSettingsClass& fixed, Vec3 target,
                                        Vec3 startPosition, Vec3 startOffset) {
  Vec3 goal(fixed.freezeMovX ? startPosition.x : target.x + startOffset.x,
            fixed.freezeMovY ? startPosition.y : target.y + startOffset.y,
            fixed.freezeMovZ ? startPosition.z : target.z + startOffset.z);
  const LimitsMoveFixedCameraClass& lim = fixed.limits;
  // The limits also apply to frozen axes, so a start coordinate outside them is moved to the
  // nearest limit.
  if (lim.useLimits) {
    goal.x = math::clamp(goal.x, lim.minPosX, lim.maxPosX);
    goal.y = math::clamp(goal.y, lim.minPosY, lim.maxPosY);
    goal.z = math::clamp(goal.z, lim.minPosZ, lim.maxPosZ);
  }
  return goal;
}

// The order matters: pitch acts about the axis already turned by yaw, so the head does not roll
// relative to start.
Quat VehicleCameraMath::headLook(Quat start, float yaw, float pitch) {
  return start * math::angleAxis(yaw, Vec3(0, 1, 0)) * math::angleAxis(pitch, Vec3(-1, 0, 0));
}

float VehicleCameraMath::headYawTarget(float angularVelocityY, float previousAngularVelocityY,
                                       float step, int maxHorizontalDisplacement) {
  return -(angularVelocityY - previousAngularVelocityY) / step *
         static_cast<float>(maxHorizontalDisplacement);
}

// The second factor is -1 for a camera facing forward, 0 facing sideways and 1 facing back, so the
// tip fades and reverses with the view. Accelerating at 3 with displacementSpeed 2 gives 6, 0 and
// -6.
float VehicleCameraMath::headPitchTarget(Vec3 a, Vec3 f, Vec3 r, Vec3 c, float displacementSpeed) {
  return -(a.x * f.x + a.z * f.z) * (r.z * c.x - r.x * c.z) * displacementSpeed;
}

// The rate is 1 per second up to 20 m/s², 2 at 40 and 3 from 60 on; the outer clamp stops a long
// frame from overshooting the target.
float VehicleCameraMath::headPitchRate(Vec3 acceleration, float dt) {
  return math::clamp(math::clamp(0.05f * math::magnitude(acceleration), 1, 3) * dt, 0, 1);
}

}  // namespace game
