#include "engine/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/math/rotation.h"

namespace eng {

namespace {
constexpr float kEps = 1e-5f;

// A unit vector perpendicular to `dir` (unit), from `v` when it has a perpendicular part.
bool perpendicular(Vec3 v, Vec3 dir, Vec3& out) {
  Vec3 p = v - dir * glm::dot(v, dir);
  float l = glm::length(p);
  if (l < kEps) return false;
  out = p / l;
  return true;
}
}  // namespace

void TwoBoneIk::solvePoints(Vec3 a, Vec3 b, Vec3 c, Vec3 target, Vec3 hint, float hintWeight,
                            Vec3& elbow, Vec3& hand) {
  const float l1 = glm::length(b - a), l2 = glm::length(c - b);
  Vec3 toTarget = target - a;
  float d = glm::length(toTarget);
  Vec3 dir;
  if (d > kEps) {
    dir = toTarget / d;
  } else if (glm::length(c - a) > kEps) {
    dir = glm::normalize(c - a);
  } else {
    dir = Vec3(0, -1, 0);
  }
  // Reachable distances only: a straight arm at most, folded no further than the bones allow.
  const float lo = std::abs(l1 - l2) + kEps, hi = std::max(l1 + l2 - kEps, lo);
  d = std::clamp(d, lo, hi);

  // The bend: the current elbow's side, turned towards the hint by its weight.
  Vec3 bend(0.0f), fromPose, fromHint;
  const bool hasPose = perpendicular(b - a, dir, fromPose);
  const bool hasHint = hintWeight > 0.0f && perpendicular(hint - a, dir, fromHint);
  if (hasPose && hasHint) {
    bend = glm::mix(fromPose, fromHint, std::clamp(hintWeight, 0.0f, 1.0f));
  } else if (hasHint) {
    bend = fromHint;
  } else if (hasPose) {
    bend = fromPose;
  }
  if (glm::length(bend) < kEps && !perpendicular(Vec3(0, 1, 0), dir, bend)) {
    perpendicular(Vec3(1, 0, 0), dir, bend);
  }
  bend = glm::normalize(bend);

  // Law of cosines: the elbow's distance along the reach and away from it.
  const float x = (l1 * l1 - l2 * l2 + d * d) / (2.0f * d);
  const float h = std::sqrt(std::max(l1 * l1 - x * x, 0.0f));
  elbow = a + dir * x + bend * h;
  hand = a + dir * d;
}

void TwoBoneIk::solve(Transform& upper, Transform& middle, Transform& end,
                      const TwoBoneIkGoal& goal) {
  const float pw = std::clamp(goal.positionWeight, 0.0f, 1.0f);
  if (pw > 0.0f) {
    const Vec3 a = upper.position(), b = middle.position(), c = end.position();
    const Vec3 target = glm::mix(c, goal.target, pw);
    Vec3 elbow, hand;
    solvePoints(a, b, c, target, goal.hint, goal.hintWeight, elbow, hand);
    // Turn the upper bone onto the new elbow, then the middle bone onto the hand.
    upper.setRotation(math::fromToRotation(b - a, elbow - a) * upper.rotation());
    const Vec3 e = middle.position(), c2 = end.position();
    middle.setRotation(math::fromToRotation(c2 - e, hand - e) * middle.rotation());
  }
  const float rw = std::clamp(goal.rotationWeight, 0.0f, 1.0f);
  if (rw > 0.0f) end.setRotation(math::slerp(end.rotation(), goal.rotation, rw));
}

}  // namespace eng
