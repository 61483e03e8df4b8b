#pragma once
// Two-bone inverse kinematics (an arm: upper arm, forearm, hand). The chain bends in the
// plane through the shoulder, the target and the elbow hint, so the elbow points towards the
// hint; bone lengths never change. An unreachable target straightens the arm towards it.
#include "engine/math/types.h"

namespace eng {

class Transform;

struct TwoBoneIkGoal {
  Vec3 target{0.0f};          // where the end bone (the hand) should be, world
  float positionWeight = 1;   // 0 keeps the animated pose, 1 reaches the target
  Quat rotation{1, 0, 0, 0};  // world rotation of the end bone
  float rotationWeight = 0;
  Vec3 hint{0.0f};       // where the middle joint (the elbow) should point, world
  float hintWeight = 0;  // 0 bends as the pose already bends
};

class TwoBoneIk {
 public:
  // Rotates `upper` and `middle` (whose children are `middle` and `end`) to reach the goal.
  static void solve(Transform& upper, Transform& middle, Transform& end, const TwoBoneIkGoal& goal);

  // The same on points: shoulder a, elbow b, hand c. Returns the new elbow and hand.
  static void solvePoints(Vec3 a, Vec3 b, Vec3 c, Vec3 target, Vec3 hint, float hintWeight,
                          Vec3& elbow, Vec3& hand);
};

}  // namespace eng
