#pragma once
// Value types shared by the physics layer: poses, ids, layers, bounds and the option enums
// the game passes to bodies and queries. Units: metres, seconds, kilograms, radians per second
// for angular velocities (angles elsewhere are degrees, as everywhere in the engine).
#include <cstdint>

#include "engine/math/bounds.h"
#include "engine/math/types.h"

namespace eng {

// A rigid placement: rotation then translation.
struct RigidPose {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};

  Vec3 transformPoint(Vec3 p) const { return position + rotation * p; }
  Vec3 transformDirection(Vec3 d) const { return rotation * d; }
  Vec3 inverseTransformPoint(Vec3 p) const { return glm::inverse(rotation) * (p - position); }
  Vec3 inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation) * d; }
  // this * local: the pose `local`, given relative to this frame, in this frame's parent.
  RigidPose operator*(const RigidPose& local) const {
    return {transformPoint(local.position), glm::normalize(rotation * local.rotation)};
  }
  RigidPose inverse() const {
    Quat inv = glm::inverse(rotation);
    return {inv * -position, inv};
  }
};

// Identifies a collider inside its world. Slot index plus generation: an id of a destroyed
// collider never resolves again, even when its slot is reused.
struct ColliderId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: no collider

  bool valid() const { return generation != 0; }
  uint64_t key() const { return (uint64_t(index) << 32) | generation; }
  bool operator==(const ColliderId&) const = default;
};

// Limits of what scene files may set (refused at load beyond them, the default kept): sizes and
// offsets of colliders in metres, masses in kilograms, drag per second. Past these the solver
// loses all precision and a body's state turns to NaN within a step.
inline constexpr float kMaxColliderExtent = 1e5f;
inline constexpr float kMinBodyMass = 1e-7f;
inline constexpr float kMaxBodyMass = 1e9f;
inline constexpr float kMaxDrag = 1e6f;

inline constexpr int kLayerCount = 32;
// Objects on this layer are skipped by casts that use the default mask.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// How a force-like quantity is applied to a body. Everything is accumulated and applied at
// the next physics step.
enum class ForceMode {
  Force,           // N (or N·m), integrated over the step
  Acceleration,    // m/s² (rad/s²), mass-independent, integrated over the step
  Impulse,         // N·s (N·m·s), applied at once at the step
  VelocityChange,  // m/s (rad/s), mass-independent, applied at once at the step
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // the world's queriesHitTriggers setting decides
  Ignore,
  Collide,
};

enum class RigidbodyInterpolation {
  None,         // per-frame poses are the last step's poses
  Interpolate,  // between the previous and the last step (one step behind, smooth)
  Extrapolate,  // the last step's pose moved on by the body's velocity
};

enum class CollisionDetectionMode {
  Discrete,
  Continuous,
  ContinuousDynamic,
  ContinuousSpeculative
};

// Bit flags freezing motion along or about world axes (combined as int).
enum RigidbodyConstraints : int {
  FreezeNone = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

}  // namespace eng
