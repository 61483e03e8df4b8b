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

  // A friction curve with the reciprocals a sub-step needs, made once per step.
  struct TireCurve {
    float extremumSlip = 1, invExtremumSlip = 1, invFalling = 0;
    float extremumValue = 0, asymptoteValue = 0, stiffness = 0, peak = 0;
  };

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
    Vec3 armN{0}, armF{0}, armS{0};      // (applyAt - centre of mass) x direction
    Vec3 rotN{0}, rotF{0}, rotS{0};      // inverse inertia applied to the arms
    float invN = 0, invF = 0, invS = 0;  // effective inverse masses along n, f, s
    float upDotN = 1;
    float radiusAlongUp = 0;  // distance from wheel centre to the ground along the strut
    Vec3 groundVelocity{0};
    float groundN = 0, groundF = 0, groundS = 0;  // the ground's velocity along n, f, s
    bool touching = false;                        // within its travel in the current sub-step
    PhysicsCollider* ground = nullptr;
    PhysicsBody* groundBody = nullptr;
    float extension = 0;
    float loadSum = 0;
    float loadStep = 0;                  // normal impulse of the current sub-step, N·s
    Vec3 linN{0}, linF{0}, linS{0};      // velocity change of the body per N·s along n, f, s
    float sumN = 0, sumF = 0, sumS = 0;  // impulses of the step along n, f, s, N·s
    Vec3 reaction{0};                    // impulse on the ground, N·s
    float forwardSlip = 0, sidewaysSlip = 0;
    // Constants of the step, so that the sub-steps need no divisions.
    float driveStep = 0;      // rad/s added by the motor per sub-step
    float dampingFactor = 1;  // spin kept per sub-step against the damping rate
    float brakeStep = 0;      // rad/s the brake can remove per sub-step
    float spinPerForce = 0;   // rad/s per N of tire force per sub-step (h·r/I)
    float stopFree = 0;       // N per m/s of forward slip that a free wheel cancels in a sub-step
    float stopLocked = 0;     // the same with the wheel held by its brake
    float stopSide = 0;       // N per m/s of sideways slip
    float holdScale = 0;      // I/h: brake torque needed per rad/s to stop the wheel in a sub-step
    float preload = 0, spring = 0, gain = 0, rest = 0, invUpDotN = 1;
    float travel = 0, radius = 0, brakeTorque = 0;
    float omega = 0;  // the wheel's spin during the sub-steps, rad/s
    TireCurve forwardCurve, sidewaysCurve;
  };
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
  // Coupled suspension solve over the grounded wheels: (I + gain·h·W)⁻¹, W being how a
  // normal impulse at one wheel moves the others.
  std::vector<int> grounded_;
  std::vector<float> inverse_;  // of (I + gain·h·W), row major, m × m
  std::vector<float> rhs_;
  std::vector<float> scratchMatrix_;
  std::vector<float> scratchForce_;
};

}  // namespace eng
