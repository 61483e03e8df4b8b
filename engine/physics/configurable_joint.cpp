/*
 * Keeps one PhysicsJoint in line with settings that may be edited at any time. Enabling registers
 * the component with the physics module and builds the joint. From then on beforeStep compares
 * bodies and anchors with the copies taken at the last build, rebuilds when they differ, and
 * pushes the other settings to the live joint before applying the drives. Without a module or an
 * own body joint_ stays null, and the step does nothing more.
 */
#include "engine/physics/configurable_joint.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"

namespace eng {

ConfigurableJoint::ConfigurableJoint() = default;
ConfigurableJoint::~ConfigurableJoint() = default;

void ConfigurableJoint::visit(FieldVisitor& v) {
  field(v, "connectedBody", connectedBody);
  field(v, "anchor", anchor);
  field(v, "autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
  field(v, "connectedAnchor", connectedAnchor);
  field(v, "xMotion", xMotion);
  field(v, "yMotion", yMotion);
  field(v, "zMotion", zMotion);
  field(v, "angularXMotion", angularXMotion);
  field(v, "angularYMotion", angularYMotion);
  field(v, "angularZMotion", angularZMotion);
  field(v, "xDrive", xDrive);
  field(v, "yDrive", yDrive);
  field(v, "zDrive", zDrive);
  field(v, "angularXDrive", angularXDrive);
  field(v, "angularYZDrive", angularYZDrive);
  field(v, "slerpDrive", slerpDrive);
  field(v, "rotationDriveMode", rotationDriveMode);
  field(v, "targetPosition", targetPosition);
  field(v, "connectedMassScale", connectedMassScale);
  field(v, "enableCollision", enableCollision);
}

void ConfigurableJoint::onEnable() {
  PhysicsModule* m = PhysicsModule::current();
  if (!m) {
    PhysicsModule::reportMissing("a joint");
    return;
  }
  m->add(this);
  rebuild();
}

void ConfigurableJoint::onDisable() {
  // The joint goes even when the module is already gone; only the unregistering needs one.
  joint_.reset();
  if (PhysicsModule* m = PhysicsModule::current()) m->remove(this);
}

void ConfigurableJoint::rebuild() {
  // Dropped first, so the early return below leaves no joint rather than one tied to the former
  // bodies.
  joint_.reset();
  PhysicsModule* m = PhysicsModule::current();
  Rigidbody* own = getComponent<Rigidbody>();
  // These copies are what beforeStep compares against, so a new input to the joint's construction
  // needs a copy here and a test there.
  builtBody_ = own;
  builtConnected_ = connectedBody.get();
  builtAnchor_ = anchor;
  builtConnectedAnchor_ = connectedAnchor;
  builtAuto_ = autoConfigureConnectedAnchor;
  if (!m || !own || !own->body()) return;
  Rigidbody* other = connectedBody.get();
  PhysicsBody* otherBody = other ? other->body() : nullptr;
  Vec3 worldAnchor = own->body()->pose().transformPoint(anchor);
  Vec3 target = connectedAnchor;
  // Automatic mode takes the point where the anchor lies now, so the joint starts without an
  // offset. With the anchor at world (3, 1, 0) and an unrotated connected body at (2, 0, 0) the
  // target is (1, 1, 0); with no body it is (3, 1, 0) itself.
  if (autoConfigureConnectedAnchor)
    target = otherBody ? otherBody->pose().inverseTransformPoint(worldAnchor) : worldAnchor;
  joint_ = std::make_unique<PhysicsJoint>(m->world(), *own->body(), anchor, otherBody, target);
  const int linear[3] = {xMotion, yMotion, zMotion};
  const int angular[3] = {angularXMotion, angularYMotion, angularZMotion};
  for (int i = 0; i < 3; ++i) {
    joint_->setLinearMotion(i, linear[i] == 0 ? JointMotion::Locked : JointMotion::Free);
    joint_->setAngularMotion(i, angular[i] == 0 ? JointMotion::Locked : JointMotion::Free);
  }
  joint_->setCollideConnected(enableCollision);
}

void ConfigurableJoint::beforeStep(float dt) {
  Rigidbody* own = getComponent<Rigidbody>();
  // An edit to connectedAnchor counts only in manual mode, since automatic mode does not read it.
  // The last test catches a Rigidbody that is still the same component but has another
  // PhysicsBody, or none.
  bool changed = builtBody_.get() != own || builtConnected_.get() != connectedBody.get() ||
                 builtAnchor_ != anchor || builtAuto_ != autoConfigureConnectedAnchor ||
                 (!autoConfigureConnectedAnchor && builtConnectedAnchor_ != connectedAnchor) ||
                 (joint_ && (joint_->body() != (own ? own->body() : nullptr)));
  if (changed) rebuild();
  if (!joint_) return;
  // Sent again on each step, so these edits take effect without a rebuild.
  const int linear[3] = {xMotion, yMotion, zMotion};
  const int angular[3] = {angularXMotion, angularYMotion, angularZMotion};
  for (int i = 0; i < 3; ++i) {
    joint_->setLinearMotion(i, linear[i] == 0 ? JointMotion::Locked : JointMotion::Free);
    joint_->setAngularMotion(i, angular[i] == 0 ? JointMotion::Locked : JointMotion::Free);
  }
  joint_->setCollideConnected(enableCollision);
  joint_->setLinearDrive(0, xDrive);
  joint_->setLinearDrive(1, yDrive);
  joint_->setLinearDrive(2, zDrive);
  joint_->setTargetPosition(targetPosition);
  joint_->setConnectedMassScale(connectedMassScale);
  // Comes last, so the drives work with the target and mass scale set just above.
  joint_->applyDrives(dt);
}

}  // namespace eng
