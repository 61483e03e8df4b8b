#pragma once
// The settings of one wheel, with their defaults in one place: the wheel collider component
// carries them as its fields (scene files set them by these names), the engine's wheel starts
// from them, and the vehicle's friction records take their defaults from them.
//
// The friction defaults are the ones every vehicle drives on (its records write them into the
// colliders at set-up): forward {1.0, 1.5, 1.5, 1.0}, sideways {0.2, 1.0, 0.5, 0.75}.
#include "engine/physics/wheel_friction_curve.h"

namespace eng {

class FieldVisitor;

struct JointSpring {
  float spring = 35000.0f;      // N/m
  float damper = 4500.0f;       // N·s/m, on the compression speed
  float targetPosition = 0.5f;  // 0 = rest at full extension, 1 = at full compression
  bool operator==(const JointSpring&) const = default;
  void visit(FieldVisitor& v);  // "spring", "damper", "targetPosition"
};

struct WheelSettings {
  float radius = 0.5f;                 // m
  float mass = 20.0f;                  // kg
  float wheelDampingRate = 0.25f;      // N·m per rad/s
  float suspensionDistance = 0.3f;     // m of travel
  float forceAppPointDistance = 0.0f;  // m above the base of the resting wheel
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction{1.0f, 1.5f, 1.5f, 1.0f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
};

inline constexpr WheelSettings kDefaultWheelSettings{};

}  // namespace eng
