/*
 * Runs a towed trailer: its wheel meshes, its rolling torque and the state of its coupling.
 * start() prepares the body, applies the initial coupling state and then adds the trailer to the
 * scene's TruckStats. After that update() poses the wheels each frame, and SetActive(), which is
 * also offered as an operation, switches the coupling.
 */
#include "game/offroad/trailer.h"

#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/scene.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/offroad/truck_stats.h"

namespace game {

void Trailer::visit(eng::FieldVisitor& v) {
  eng::field(v, "Wheel_Colliders", Wheel_Colliders);
  eng::field(v, "Wheel_Transforms", Wheel_Transforms);
  eng::field(v, "rigid", rigid);
  eng::field(v, "centerOfMass", centerOfMass);
  eng::field(v, "isActive", isActive);
}

void Trailer::operations(eng::OperationList& ops) {
  ops.add("SetActive", this, &Trailer::SetActive);
}

void Trailer::start() {
  // The centre of mass goes to the body the first wheel is attached to; without wheels it is left
  // alone.
  if (!Wheel_Colliders.empty())
    if (eng::WheelCollider* first = Wheel_Colliders[0].get())
      if (eng::Rigidbody* body = first->attachedRigidbody()) body->setCenterOfMass(centerOfMass);
  rigid = gameObject()->getComponent<eng::Rigidbody>();
  if (eng::Rigidbody* body = rigid.get())
    body->setInterpolation(eng::RigidbodyInterpolation::Interpolate);
  // Pushes the loaded flag through to the joint, so its collision setting agrees from the start.
  SetActive(isActive);
  TruckStats::of(*gameObject()->scene()).addTrailer(this);
}

void Trailer::update() {
  // Stops at the shorter list, so a collider without a mesh entry is simply not drawn from here.
  for (size_t i = 0; i < Wheel_Colliders.size() && i < Wheel_Transforms.size(); ++i) {
    eng::WheelCollider* wc = Wheel_Colliders[i].get();
    eng::GameObject* mesh = Wheel_Transforms[i].get();
    if (!wc || !mesh) continue;
    eng::Vec3 pos;
    eng::Quat rot;
    wc->getWorldPose(pos, rot);
    mesh->transform().setPositionAndRotation(pos, rot);
  }
  if (!isActive) return;
  // A wheel off the ground gets no torque, which would otherwise spin it up freely.
  for (auto& h : Wheel_Colliders)
    if (eng::WheelCollider* wc = h.get()) wc->motorTorque = wc->isGrounded() ? kRollTorque : 0.0f;
}

// Looked up on each call rather than kept, and null without a joint, so callers test it.
eng::ConfigurableJoint* Trailer::joint() const {
  return gameObject()->getComponent<eng::ConfigurableJoint>();
}

void Trailer::SetActive(bool state) {
  isActive = state;
  if (eng::ConfigurableJoint* j = joint()) j->enableCollision = state;
}

// Each anchor is local to its own object, so both are taken to world space before they are
// compared. A joint with no connected body also gives 0, so 0 alone does not prove a tight
// coupling.
float Trailer::couplingGap() const {
  const eng::ConfigurableJoint* j = joint();
  const eng::Rigidbody* hitch = j ? j->connectedBody.get() : nullptr;
  if (!hitch) return 0;
  const eng::Vec3 eye = transform().transformPoint(j->anchor);
  const eng::Vec3 ball = hitch->gameObject()->transform().transformPoint(j->connectedAnchor);
  return glm::length(eye - ball);
}

}  // namespace game
