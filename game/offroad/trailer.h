#pragma once
// A towed trailer on a configurable joint to the truck's hitch. Its visible wheels follow their
// colliders; while coupled the wheels get a token motor torque so that they roll by themselves
// rather than drag, and the trailer's body collides with the truck's (uncoupled it does not,
// so that backing up to it never snags).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace eng {
class ConfigurableJoint;
class GameObject;
class Rigidbody;
class WheelCollider;
}  // namespace eng

namespace game {

class Trailer : public eng::Component {
  ENG_COMPONENT(Trailer, eng::Component)

 public:
  static constexpr float kRollTorque = 0.5f;  // N·m per wheel while coupled and grounded

  std::vector<eng::Handle<eng::WheelCollider>> Wheel_Colliders;
  std::vector<eng::Handle<eng::GameObject>> Wheel_Transforms;
  eng::Handle<eng::Rigidbody> rigid;
  eng::Vec3 centerOfMass{0, 0, 0};
  bool isActive = false;  // coupled

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void start() override;
  void update() override;

  void SetActive(bool state);

  // Metres between the trailer's eye and the hitch it is coupled to (0 without a joint).
  float couplingGap() const;

 private:
  eng::ConfigurableJoint* joint() const;
};

}  // namespace game
