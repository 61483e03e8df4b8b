#pragma once
// The space a scene's bodies may move in. A body that leaves it (falls off the terrain's
// edge, is flung away) is reported once and put back by the scene's reset rule: a vehicle (a
// body with wheels) on the nearest road surface, or else, like any other body, at the pose it
// started from; either way at rest.
//
// A scene may set its bounds ("settings": {"worldBounds": {"min": [x, y, z], "max": [x, y, z]}})
// and the tag of its road surfaces ("roadTag", default "Asphalt"). Without bounds of its own a
// scene gets the box around its static colliders, widened by kMargin on every side and by
// kHeadroom upwards; a scene without static colliders gets ±kMaxCoordinate.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/physics/physics_types.h"

namespace eng {

class Scene;
class Rigidbody;
class Collider;

class WorldBounds {
 public:
  static constexpr float kMargin = 200.0f;       // m beyond the static geometry
  static constexpr float kHeadroom = 2000.0f;    // m above it
  static constexpr float kMaxCoordinate = 1e5f;  // m, for scenes with no static geometry
  static constexpr float kResetLift = 0.5f;      // m above the road surface

  // A new scene: its settings, and no body seen yet.
  void reset(const Scene& scene);
  // After a physics step: puts back every body outside the bounds.
  void check(const std::vector<Rigidbody*>& bodies, const std::vector<Collider*>& colliders);
  void forget(const Rigidbody* body) { seen_.erase(body); }

  // The bounds in use (computed from the static colliders at the first check).
  const Bounds& bounds() const { return bounds_; }
  int resetCount() const { return resets_; }

 private:
  struct Seen {
    RigidPose start;
    RigidPose lastInside;
    bool reported = false;
  };
  void computeBounds(const std::vector<Collider*>& colliders);
  bool nearestRoad(const std::vector<Collider*>& colliders, Vec3 near, Vec3& onRoad) const;
  void putBack(Rigidbody& body, Seen& seen, const std::vector<Collider*>& colliders);

  Bounds bounds_;
  bool explicitBounds_ = false;
  size_t boundsColliderCount_ = size_t(-1);  // static colliders the bounds were made from
  std::string roadTag_ = "Asphalt";
  std::string sceneName_;
  std::unordered_map<const Rigidbody*, Seen> seen_;
  int resets_ = 0;
};

}  // namespace eng
