// Trailer coupling (see header).
#include "game/flow/trailer_coupling.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/onscreen_controls.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"

namespace game {

using eng::field;

namespace {
// These go into the joint's motion fields in couple(): y, the height, gets kLocked, and the other
// two axes and the three rotations get kFree.
constexpr int kLocked = 0;
constexpr int kFree = 2;
}  // namespace

void NewBehaviourScript::visit(eng::FieldVisitor& v) {
  field(v, "PeAlto", PeAlto);
  field(v, "PeBaixo", PeBaixo);
  field(v, "PodeEngatar", PodeEngatar);
  field(v, "Carreta", Carreta);
  field(v, "time_Engate", time_Engate);
}

// Looks the legs up by name under Carreta. If that handle is empty, both leg handles keep their
// earlier values.
void NewBehaviourScript::findLegs() {
  if (eng::GameObject* trailer = Carreta.get()) {
    PeBaixo = trailer->find("PeBaixo");
    PeAlto = trailer->find("PeAlto");
  }
}

// A joint alone does not count: couple() adds one while its timer still runs and sets
// connectedBody only in its final step.
bool NewBehaviourScript::coupled() const {
  auto* joint = getComponent<eng::ConfigurableJoint>();
  return joint && joint->connectedBody;
}

void NewBehaviourScript::onTriggerStay(eng::Collider* other) {
  if (!other || !other->gameObject()->compareTag("Carreta")) return;
  PodeEngatar = true;
  // Must be set before findLegs(), which searches under Carreta.
  Carreta = other->gameObject();
  findLegs();
  if (eng::OnScreenControls::getKeyboardKey("T")) couple(other->attachedRigidbody());
}

void NewBehaviourScript::onTriggerExit(eng::Collider* other) {
  // Carreta is kept, so Z still works on the trailer after it has left the volume.
  if (other && other->gameObject()->compareTag("Carreta")) PodeEngatar = false;
}

void NewBehaviourScript::couple(eng::Rigidbody* trailer) {
  auto* joint = getComponent<eng::ConfigurableJoint>();
  if (!joint) joint = gameObject()->addComponent<eng::ConfigurableJoint>();
  if (!trailer) return;
  // Each call made with T held adds one time step and returns; at 0.02 s a step that is about 50
  // calls before the part below runs.
  if (time_Engate < kCouplingSeconds) {
    time_Engate += eng::Time::deltaTime();
    if (eng::GameObject* hitch = gameObject()->find("Pos_Articulado"))
      joint->anchor = hitch->transform().localPosition();
    return;
  }
  for (eng::JointDrive* d : {&joint->xDrive, &joint->yDrive, &joint->zDrive}) {
    d->positionSpring = kDriveSpring;
    d->positionDamper = 0;
    d->maximumForce = kDriveMaxForce;
  }
  joint->enableCollision = true;
  joint->connectedMassScale = kConnectedMassScale;
  // Off, so that the connected anchor set by hand on the next line is the one that counts.
  joint->autoConfigureConnectedAnchor = false;
  joint->connectedAnchor = {0, 0, 0};
  joint->rotationDriveMode = 0;  // X and YZ
  joint->xMotion = kFree;
  joint->yMotion = kLocked;
  joint->zMotion = kFree;
  joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = kFree;
  // Comes after the drives and motions, so the trailer is never attached to a half-configured
  // joint.
  joint->connectedBody = trailer;
  if (PeBaixo) PeBaixo->setActive(false);
  if (PeAlto) PeAlto->setActive(true);
}

void NewBehaviourScript::update() {
  if (!eng::OnScreenControls::getKeyboardKeyDown("Z") || !Carreta) return;
  // The legs are looked up again because they are switched below and Carreta may have changed
  // since.
  findLegs();
  if (auto* joint = getComponent<eng::ConfigurableJoint>()) gameObject()->scene()->destroy(joint);
  if (PeAlto) PeAlto->setActive(false);
  if (PeBaixo) PeBaixo->setActive(true);
}

}  // namespace game
