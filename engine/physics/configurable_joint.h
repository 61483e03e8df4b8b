#pragma once
// A configurable joint between this object's Rigidbody and `connectedBody` (or the world
// when unset). Axes are those of this object; each is locked or free ("xMotion" …
// "angularZMotion": 0 locked, 1 limited (treated as free: no limits are modelled), 2 free);
// free linear axes may be driven to `targetPosition` by "xDrive", "yDrive", "zDrive"
// (spring, damper, maximum force). The connected anchor follows the anchor when
// `autoConfigureConnectedAnchor` is set. Settings may change at run time; adding and removing
// the component adds and removes the joint.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/physics/physics_joint.h"

namespace eng {

class Rigidbody;

class ConfigurableJoint : public Component {
  ENG_COMPONENT(ConfigurableJoint, Component)

 public:
  Handle<Rigidbody> connectedBody;
  Vec3 anchor{0, 0, 0};  // this object's frame
  bool autoConfigureConnectedAnchor = true;
  Vec3 connectedAnchor{0, 0, 0};  // the connected body's frame (world without one)
  int xMotion = 2, yMotion = 2, zMotion = 2;
  int angularXMotion = 2, angularYMotion = 2, angularZMotion = 2;
  JointDrive xDrive, yDrive, zDrive;
  JointDrive angularXDrive, angularYZDrive, slerpDrive;  // kept for content; angles are not driven
  int rotationDriveMode = 0;                             // 0 X and YZ, 1 slerp
  Vec3 targetPosition{0, 0, 0};
  // How many times heavier the connected body counts in the drives (the locked axes are
  // solved with the true masses).
  float connectedMassScale = 1.0f;
  bool enableCollision = false;

  ConfigurableJoint();
  ~ConfigurableJoint() override;

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;

  // Physics module side: follows the settings and applies the drives before each step.
  void beforeStep(float dt);

 private:
  void rebuild();
  std::unique_ptr<PhysicsJoint> joint_;
  Handle<Rigidbody> builtBody_, builtConnected_;
  Vec3 builtAnchor_{0}, builtConnectedAnchor_{0};
  bool builtAuto_ = true;
};

}  // namespace eng
