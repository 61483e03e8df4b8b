/*
 * Keeps simulated bodies inside a scene's box and puts strays back. reset() loads the scene's
 * settings and drops all per-body records; check() then refreshes the box if needed, records each
 * active non-kinematic body's pose while it is inside, and hands those outside to putBack(). That
 * record, holding the first pose seen and the last one inside, decides where a body returns to.
 */
#include "engine/physics/world_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/rigidbody.h"

namespace eng {
namespace {

bool isStatic(const Collider* c) {
  return c->isActiveAndEnabled() && !c->isTrigger() && !c->attachedRigidbody();
}

std::string pointText(Vec3 p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f)", double(p.x), double(p.y), double(p.z));
  return text;
}

// The rotation about the vertical axis only: a vehicle is put back upright.
Quat yawOf(const Quat& q) {
  // Only the horizontal part of the turned +Z axis counts: a forward of (1, 0, 0) gives atan2(1,
  // 0), a 90 degree yaw, whatever the pitch or roll.
  Vec3 forward = q * Vec3(0, 0, 1);
  float yaw = std::atan2(forward.x, forward.z);
  if (!std::isfinite(yaw)) yaw = 0.0f;
  return glm::angleAxis(yaw, Vec3(0, 1, 0));
}

}  // namespace

void WorldBounds::reset(const Scene& scene) {
  seen_.clear();
  resets_ = 0;
  sceneName_ = scene.name();
  explicitBounds_ = scene.hasWorldBounds;
  bounds_ = scene.worldBounds;
  roadTag_ = scene.roadTag;
  // No real list has this size, so the first check() computes the bounds even for an empty
  // collider list.
  boundsColliderCount_ = size_t(-1);
}

void WorldBounds::computeBounds(const std::vector<Collider*>& colliders) {
  boundsColliderCount_ = colliders.size();
  if (explicitBounds_) return;
  bool any = false;
  Vec3 lo(0), hi(0);
  for (const Collider* c : colliders) {
    if (!isStatic(c)) continue;
    Bounds b = c->bounds();
    // One NaN or infinite term makes the whole sum non-finite, so a single test covers all six and
    // keeps such a box from spoiling the union.
    if (!std::isfinite(b.center.x + b.center.y + b.center.z + b.extents.x + b.extents.y +
                       b.extents.z))
      continue;
    lo = any ? glm::min(lo, b.min()) : b.min();
    hi = any ? glm::max(hi, b.max()) : b.max();
    any = true;
  }
  if (!any) {
    bounds_ = Bounds{Vec3(0), Vec3(kMaxCoordinate)};
    return;
  }
  // Static geometry from (-50, 0, -50) to (50, 10, 50) gives bounds from (-250, -200, -250) to
  // (250, 2010, 250).
  lo -= Vec3(kMargin);
  hi += Vec3(kMargin, kHeadroom, kMargin);
  bounds_ =
      Bounds::fromMinMax(glm::max(lo, Vec3(-kMaxCoordinate)), glm::min(hi, Vec3(kMaxCoordinate)));
}

bool WorldBounds::nearestRoad(const std::vector<Collider*>& colliders, Vec3 near,
                              Vec3& onRoad) const {
  if (roadTag_.empty()) return false;
  float best = INFINITY;
  for (const Collider* c : colliders) {
    if (!isStatic(c) || c->gameObject()->tag() != roadTag_) continue;
    Bounds b = c->bounds();
    Vec3 p = glm::clamp(near, b.min(), b.max());
    // Height is ignored, so a body far below a road still counts as close to it.
    float d = (p.x - near.x) * (p.x - near.x) + (p.z - near.z) * (p.z - near.z);
    if (d < best && std::isfinite(d)) {
      best = d;
      onRoad = Vec3(p.x, b.max().y, p.z);
    }
  }
  return std::isfinite(best);
}

void WorldBounds::putBack(Rigidbody& body, Seen& seen, const std::vector<Collider*>& colliders) {
  RigidPose target = seen.start;
  const char* rule = "at its start pose";
  Vec3 road, startRoad;
  bool vehicle = body.body() && body.body()->wheelVehicle();
  if (vehicle && nearestRoad(colliders, seen.lastInside.position, road)) {
    // As high above the road as it started above its own.
    float clearance = kResetLift;
    // A start 2 m above its road is kept as 2 m; one of 0.2 m is raised to kResetLift.
    if (nearestRoad(colliders, seen.start.position, startRoad))
      clearance = std::max(kResetLift, seen.start.position.y - startRoad.y);
    target = {road + Vec3(0, clearance, 0), yawOf(seen.lastInside.rotation)};
    rule = "on the nearest road";
  }
  if (!seen.reported) {
    seen.reported = true;
    Log::warning("Physics: '" + body.gameObject()->path() + "' left the world of scene \"" +
                 sceneName_ + "\" at " + pointText(body.position()) + " (bounds " +
                 pointText(bounds_.min()) + " to " + pointText(bounds_.max()) + "); put back " +
                 rule + " " + pointText(target.position));
  }
  body.setVelocity(Vec3(0));
  body.setAngularVelocity(Vec3(0));
  if (body.body()) body.body()->setPose(target);
  body.writePose(false);
  body.recordTransform();
  // The next reset searches for a road from here, not from the earlier pose.
  seen.lastInside = target;
  ++resets_;
}

void WorldBounds::check(const std::vector<Rigidbody*>& bodies,
                        const std::vector<Collider*>& colliders) {
  if (colliders.size() != boundsColliderCount_) computeBounds(colliders);
  for (Rigidbody* b : bodies) {
    // Skipped bodies get no record, so one that begins kinematic takes its start pose from the
    // first check that finds it dynamic.
    if (!b->body() || b->isKinematic() || !b->isActiveAndEnabled()) continue;
    RigidPose pose = b->body()->pose();
    // Records are keyed by address and last until forget() or reset().
    auto [it, first] = seen_.try_emplace(b);
    Seen& seen = it->second;
    if (first) seen.start = seen.lastInside = pose;
    if (bounds_.contains(pose.position)) {
      seen.lastInside = pose;
      continue;
    }
    putBack(*b, seen, colliders);
  }
}

}  // namespace eng
