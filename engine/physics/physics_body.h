#pragma once
// A rigid body of the physics world. Its pose is the pose of the owning object (not of the
// centre of mass); colliders attached to it form its shape. Forces and impulses are
// accumulated from any callback and applied at the next step. Writing the pose teleports
// the body and keeps its velocities.
//
// Units: kg, m, s; velocities in m/s and rad/s (world space); forces N, torques N·m.
// Drag follows v *= 1 / (1 + drag · dt) each step, for linear and angular velocity alike.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics_types.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace eng {

class PhysicsWorld;
class PhysicsCollider;
class WheelVehicle;
class PhysicsJoint;

class PhysicsBody {
 public:
  PhysicsBody(PhysicsWorld& world, const RigidPose& pose = {}, std::string name = {});
  ~PhysicsBody();  // attached colliders stay in the world as static colliders
  PhysicsBody(const PhysicsBody&) = delete;
  PhysicsBody& operator=(const PhysicsBody&) = delete;

  PhysicsWorld* world() const { return world_; }
  const std::string& name() const { return name_; }

  // --- mass and its distribution ---
  void setMass(float kg);  // > 0
  float mass() const { return mass_; }
  // Local to the object frame. Set by hand it stays until reset; by default it is the
  // volume-weighted centre of the solid colliders, updated when they change.
  void setCenterOfMass(Vec3 local);
  void resetCenterOfMass();
  bool automaticCenterOfMass() const { return autoCenterOfMass_; }
  Vec3 centerOfMass() const { return comFrame_.position; }
  Vec3 worldCenterOfMass() const;
  // Principal moments of inertia, kg·m², computed from the colliders about the centre of mass.
  Vec3 inertiaTensor() const { return inertia_; }
  // Rotation of the principal axes relative to the object frame.
  Quat inertiaTensorRotation() const { return comFrame_.rotation; }

  // --- motion settings ---
  void setUseGravity(bool use);
  bool useGravity() const { return useGravity_; }
  void setDrag(float perSecond);  // >= 0
  float drag() const { return drag_; }
  void setAngularDrag(float perSecond);  // >= 0
  float angularDrag() const { return angularDrag_; }
  void setMaxAngularVelocity(float radPerSecond);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  // Limits the speed at which contacts push the body out of an overlap (m/s).
  void setMaxDepenetrationVelocity(float metresPerSecond);
  float maxDepenetrationVelocity() const { return maxDepenetrationVelocity_; }
  void setInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void setCollisionDetectionMode(CollisionDetectionMode mode);
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void setConstraints(int constraints);  // RigidbodyConstraints flags
  int constraints() const { return constraints_; }
  // A kinematic body is moved only by its pose (movePose gives it the matching velocity for
  // the contacts it pushes); forces do not act on it.
  void setKinematic(bool kinematic);
  bool isKinematic() const { return kinematic_; }

  // --- pose ---
  // Pose of the object after the last step (or as last written).
  RigidPose pose() const;
  // Teleports: the body is placed at once and keeps its velocities; no interpolation smear.
  void setPose(const RigidPose& pose);
  // Kinematic bodies travel to the pose during the next step; others teleport.
  void movePose(const RigidPose& pose);
  // The pose per-frame code sees: interpolated or extrapolated according to interpolation(),
  // with the world's interpolation fraction.
  RigidPose renderPose() const;

  // --- velocities ---
  Vec3 velocity() const;
  void setVelocity(Vec3 metresPerSecond);
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 radPerSecond);
  // Velocity of the body at a world point.
  Vec3 pointVelocity(Vec3 worldPoint) const;

  // --- forces, applied at the next step ---
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  // A disabled body leaves the simulation and keeps its velocities for when it returns.
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }

  // --- sleep ---
  bool isSleeping() const;
  void wakeUp();
  void sleep();

  // --- parts ---
  int colliderCount() const { return int(attached_.size()); }
  // Layers of the solid colliders (bit per layer).
  uint32_t solidLayerBits() const { return layerBits_; }
  PhysicsCollider* collider(int i) const;
  // The wheels running on this body, or null when it has none.
  WheelVehicle* wheelVehicle() const { return vehicle_.get(); }

  void setUserData(uint64_t value) { userData_ = value; }
  uint64_t userData() const { return userData_; }

 private:
  friend class PhysicsWorld;
  friend class PhysicsCollider;
  friend class WheelVehicle;
  friend class PhysicsWheel;
  friend class PhysicsJoint;

  void attachCollider(PhysicsCollider* c);
  void detachCollider(PhysicsCollider* c);
  // Rebuilds the compound shape and the mass properties, keeping the object pose and the
  // motion of the body.
  void rebuild();
  void computeMassProperties();
  void applyMassToBullet();
  void applyDetectionMode();
  void applyGravityToBullet();
  bool dynamic() const { return !kinematic_; }
  // Step hooks, called by the world.
  void beginStep(float dt);
  void applyDrag(float dt);
  void clampAngularVelocity();
  void endStep();
  void recordPreSolveVelocity();
  void worldDestroyed();
  PhysicsCollider* childCollider(int index) const;
  WheelVehicle& ensureVehicle();
  void wheelsGone();

  PhysicsWorld* world_;
  std::string name_;
  size_t worldIndex_ = 0;

  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btCollisionShape> placeholder_;  // stands in while no solid collider exists
  std::unique_ptr<btRigidBody> rb_;
  std::vector<PhysicsCollider*> attached_;
  std::vector<PhysicsCollider*> children_;  // compound child order
  uint32_t layerBits_ = 0;                  // layers of the solid children

  float mass_ = 1.0f;
  bool autoCenterOfMass_ = true;
  Vec3 customCenterOfMass_{0, 0, 0};  // object frame, used while autoCenterOfMass_ is off
  RigidPose comFrame_;                // centre of mass and principal axes in the object frame
  // The last pose() worked out, with the bytes of the two frames it came from: asked many
  // times a step (wheels, colliders, events), it is made again only when either changed.
  mutable unsigned char poseFromTransform_[64] = {};
  mutable RigidPose poseFromCom_;
  mutable RigidPose lastPose_;
  mutable bool hasLastPose_ = false;
  Vec3 inertia_{0.1f, 0.1f, 0.1f};
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  float maxDepenetrationVelocity_ = 1e32f;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  int constraints_ = FreezeNone;
  bool kinematic_ = false;
  bool enabled_ = true;
  uint64_t userData_ = 0;
  uint64_t movedStep_ = 0;

  // Accumulated until the next step (world space).
  Vec3 force_{0, 0, 0};
  Vec3 torque_{0, 0, 0};
  Vec3 impulse_{0, 0, 0};
  Vec3 angularImpulse_{0, 0, 0};
  // Forces of the current step, kept for the wheel solver.
  Vec3 stepForce_{0, 0, 0};
  Vec3 stepTorque_{0, 0, 0};

  RigidPose previousPose_;           // object pose before the last step
  RigidPose currentPose_;            // object pose after the last step
  bool divergenceReported_ = false;  // a diverged step is reported once per body
  bool kinematicTargetSet_ = false;
  Vec3 preSolveVelocity_{0, 0, 0};
  Vec3 preSolveAngularVelocity_{0, 0, 0};

  std::unique_ptr<WheelVehicle> vehicle_;
  std::vector<PhysicsJoint*> joints_;  // joints holding this body (they let go when it dies)
};

}  // namespace eng
