#pragma once
// The rigid body component: a thin owner of a PhysicsBody at its object's pose. Settings
// (reflected with these names: "mass", "drag", "angularDrag", "useGravity", "isKinematic",
// "interpolation", "collisionDetectionMode", "constraints") apply at once. Forces are
// accumulated until the next step. Writing the object's transform teleports the body and
// keeps its velocity; with interpolation the transform shows the interpolated pose in
// per-frame code, while position() and rotation() are the physics pose.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/physics/physics_types.h"

namespace eng {

class PhysicsBody;

class Rigidbody : public Component {
  ENG_COMPONENT(Rigidbody, Component)

 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const;
  void setMass(float kg);
  Vec3 centerOfMass() const;  // local
  void setCenterOfMass(Vec3 local);
  void resetCenterOfMass();
  Vec3 worldCenterOfMass() const;
  Vec3 inertiaTensor() const;

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // rad/s, world
  void setAngularVelocity(Vec3 w);
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float radPerSecond);
  float maxDepenetrationVelocity() const { return maxDepenetrationVelocity_; }
  void setMaxDepenetrationVelocity(float metresPerSecond);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool kinematic);
  RigidbodyInterpolation interpolation() const { return RigidbodyInterpolation(interpolation_); }
  void setInterpolation(RigidbodyInterpolation mode);
  CollisionDetectionMode collisionDetectionMode() const {
    return CollisionDetectionMode(detection_);
  }
  void setCollisionDetectionMode(CollisionDetectionMode mode);
  int constraints() const { return constraints_; }
  void setConstraints(int flags);
  bool isSleeping() const;
  void wakeUp();
  void sleep();

  void addForce(Vec3 f, ForceMode m = ForceMode::Force);
  void addRelativeForce(Vec3 localForce, ForceMode m = ForceMode::Force);
  void addForceAtPosition(Vec3 f, Vec3 worldPosition, ForceMode m = ForceMode::Force);
  void addTorque(Vec3 t, ForceMode m = ForceMode::Force);
  void addRelativeTorque(Vec3 localTorque, ForceMode m = ForceMode::Force);
  Vec3 getPointVelocity(Vec3 worldPoint) const;

  // The physics pose of the object (after the last step or the last write).
  Vec3 position() const;
  Quat rotation() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  // Kinematic bodies travel there during the next step (pushing what they meet); others jump.
  void movePosition(Vec3 p);
  void moveRotation(Quat q);

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Physics module side.
  PhysicsBody* body() const { return body_.get(); }
  // Before a step: a transform written by game code teleports the body.
  void syncToPhysics();
  // After a step: the physics pose into the transform (interpolated when asked).
  void writePose(bool interpolated);
  void recordTransform();
  int depth() const { return depth_; }

 private:
  void applySettings();
  void adoptParts();

  std::unique_ptr<PhysicsBody> body_;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  float maxDepenetrationVelocity_ = 1e32f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int interpolation_ = 0;
  int detection_ = 0;
  int constraints_ = 0;
  uint64_t seenVersion_ = 0;
  int depth_ = 0;
};

}  // namespace eng
