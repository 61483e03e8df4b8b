#pragma once
// The wheel solver of one body: every physics step it casts each wheel's suspension once,
// then runs the sub-steps in which suspension, tire forces and wheel spin are integrated
// against a private copy of the body's velocity (gravity and the step's other forces
// included), wheel after wheel so that they share the body correctly. The resulting
// impulses go to the body before Bullet integrates the step; the ground's own body, if it
// moves, gets the reaction.
//
// Forces of the springs and the tires are solved semi-implicitly and never exceed what
// would stop the motion they oppose within a sub-step, so any sub-step count is stable;
// more sub-steps only follow the curves more closely.
#include <vector>

#include "engine/physics/physics_types.h"

namespace eng {

class PhysicsBody;
class PhysicsWheel;
class PhysicsWorld;
class PhysicsCollider;

class WheelVehicle {
 public:
  explicit WheelVehicle(PhysicsBody& body);
  ~WheelVehicle();
  WheelVehicle(const WheelVehicle&) = delete;
  WheelVehicle& operator=(const WheelVehicle&) = delete;

  PhysicsBody* body() const { return body_; }
  int wheelCount() const { return int(wheels_.size()); }
  PhysicsWheel* wheel(int i) const { return wheels_[size_t(i)]; }

  // stepsBelow sub-steps while slower than speedThreshold (m/s), stepsAbove otherwise.
  void configureSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
  float speedThreshold() const { return speedThreshold_; }
  int stepsBelow() const { return stepsBelow_; }
  int stepsAbove() const { return stepsAbove_; }
  int lastSubsteps() const { return lastSubsteps_; }

 private:
  friend class PhysicsWheel;
  friend class PhysicsBody;
  friend class PhysicsWorld;

  void addWheel(PhysicsWheel* w);
  void removeWheel(PhysicsWheel* w);
  void wheelsChanged() { sprungDirty_ = true; }
  void massPropertiesChanged() { sprungDirty_ = true; }
  void updateSprungMasses();
  void step(float dt);
  void afterStep();
  void bodyDestroyed();
  void worldDestroyed();

  // Per-wheel values of the current step.
  struct Work {
    bool active = false;
    bool grounded = false;
    Vec3 top{0}, up{0}, axle{0};
    Vec3 point{0}, normal{0}, forward{0}, sideways{0};
    Vec3 applyAt{0};
    Vec3 armN{0}, armF{0}, armS{0};  // (applyAt - centre of mass) x direction
    Vec3 rotN{0}, rotF{0}, rotS{0};  // inverse inertia applied to the arms
    float invN = 0, invF = 0, invS = 0;  // effective inverse masses along n, f, s
    float upDotN = 1;
    float radiusAlongUp = 0;  // distance from wheel centre to the ground along the strut
    Vec3 groundVelocity{0};
    PhysicsCollider* ground = nullptr;
    PhysicsBody* groundBody = nullptr;
    float extension = 0;
    float loadSum = 0;
    float loadStep = 0;  // normal impulse of the current sub-step, N·s
    Vec3 reaction{0};  // impulse on the ground, N·s
    float forwardSlip = 0, sidewaysSlip = 0;
  };
  void prepare(PhysicsWheel& w, Work& k);
  void cast(PhysicsWheel& w, Work& k, const RigidPose& frame);

  PhysicsBody* body_;
  PhysicsWorld* world_;
  std::vector<PhysicsWheel*> wheels_;
  std::vector<Work> work_;
  float speedThreshold_ = 5.0f;
  int stepsBelow_ = 8;
  int stepsAbove_ = 4;
  int lastSubsteps_ = 0;
  bool sprungDirty_ = true;
  std::vector<Vec2> scratchPositions_;
  std::vector<float> scratchMasses_;
  // Coupled suspension solve: the LU factors of (I + gain·h·W) over the grounded wheels,
  // W being how a normal impulse at one wheel moves the others.
  std::vector<int> grounded_;
  std::vector<float> lu_;
  std::vector<float> rhs_;
};

}  // namespace eng
