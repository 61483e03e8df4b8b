#pragma once
// The trailer coupling on the towing vehicle (its object holds the body and the hitch volume).
// Holding T (keyboard) while a trailer (tagged "Carreta") is in the volume couples it over one
// second: the joint's anchor follows the child "Pos_Articulado", then springs hold the trailer
// to it with the height locked, and the trailer's landing legs go up ("PeBaixo" hidden,
// "PeAlto" shown). "z" (keyboard) uncouples and lowers the legs.
#include "engine/core/component.h"

namespace eng {
class ConfigurableJoint;
class Rigidbody;
}  // namespace eng

namespace game {

class NewBehaviourScript : public eng::Component {
  ENG_COMPONENT(NewBehaviourScript, eng::Component)

 public:
  static constexpr float kCouplingSeconds = 1.0f;
  static constexpr float kDriveSpring = 100000.0f;    // N/m
  static constexpr float kDriveMaxForce = 100000.0f;  // N
  static constexpr float kConnectedMassScale = 5.0f;

  eng::Handle<eng::GameObject> PeAlto, PeBaixo;  // the trailer's legs, raised and lowered
  bool PodeEngatar = false;                      // a trailer is within reach
  eng::Handle<eng::GameObject> Carreta;          // the trailer last in reach
  float time_Engate = 0;                         // s spent coupling; never reset

  void visit(eng::FieldVisitor& v) override;
  void update() override;
  void onTriggerStay(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;

  bool coupled() const;

 private:
  void findLegs();
  void couple(eng::Rigidbody* trailer);
};

}  // namespace game
