#pragma once
// A configurable joint between a body and another body (or the world) on Bullet's
// six-degree-of-freedom spring constraint: each linear and angular axis of the joint frame is
// locked or free, and free axes may carry a position drive (spring, damper, maximum force)
// pulling them to a target. Anchors are given in each body's object frame.
#include <memory>

#include "engine/physics/physics_types.h"

class btGeneric6DofSpring2Constraint;

namespace eng {

class PhysicsWorld;
class PhysicsBody;
class FieldVisitor;

enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

struct JointDrive {
  float positionSpring = 0;           // N/m (N·m/rad for angular axes)
  float positionDamper = 0;           // N·s/m
  float maximumForce = 3.402823e38f;  // N (N·m)
  void visit(FieldVisitor& v);        // "positionSpring", "positionDamper", "maximumForce"
};

class PhysicsJoint {
 public:
  // `connected` null: the joint holds `body` to the world, `connectedAnchor` in world space.
  PhysicsJoint(PhysicsWorld& world, PhysicsBody& body, Vec3 anchor, PhysicsBody* connected,
               Vec3 connectedAnchor);
  ~PhysicsJoint();
  PhysicsJoint(const PhysicsJoint&) = delete;
  PhysicsJoint& operator=(const PhysicsJoint&) = delete;

  PhysicsBody* body() const { return body_; }
  PhysicsBody* connectedBody() const { return connected_; }
  void setAnchors(Vec3 anchor, Vec3 connectedAnchor);
  void setLinearMotion(int axis,
                       JointMotion motion);  // axis 0 = x, 1 = y, 2 = z of the joint frame
  void setAngularMotion(int axis, JointMotion motion);
  void setLinearDrive(int axis, const JointDrive& drive);
  void setTargetPosition(Vec3 target);  // of the drives, in the joint frame
  void setCollideConnected(bool collide);
  // How heavy the connected body counts in the drives (1: its true mass). A larger scale makes
  // the drives move the connected body less and this body more, as if the connected body were
  // that many times heavier; the locked axes are solved by Bullet with the true masses.
  void setConnectedMassScale(float scale);
  bool collideConnected() const { return collide_; }

  // Drive forces for the coming step of dt seconds, applied as body forces so that the
  // maximum force holds exactly; spring and damper are solved implicitly (stable for any
  // stiffness and mass). Called by the owner before each step.
  void applyDrives(float dt);

 private:
  friend class PhysicsBody;
  void build();
  void release();
  void bodyGone(PhysicsBody* b);

  PhysicsWorld* world_;
  PhysicsBody* body_;
  PhysicsBody* connected_;
  Vec3 anchor_, connectedAnchor_;
  JointMotion linear_[3] = {JointMotion::Free, JointMotion::Free, JointMotion::Free};
  JointMotion angular_[3] = {JointMotion::Free, JointMotion::Free, JointMotion::Free};
  JointDrive drives_[3];
  Vec3 target_{0, 0, 0};
  float connectedMassScale_ = 1;
  bool collide_ = false;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
};

}  // namespace eng
