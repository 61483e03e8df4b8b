#pragma once
// A single needle turned from a rigid body's speed, independent of any vehicle.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"

namespace eng {
class Rigidbody;
}

namespace game {

class Velocimetro : public eng::Component {
  ENG_COMPONENT(Velocimetro, eng::Component)
 public:
  eng::Handle<eng::GameObject> ponteiroEixoZ;  // the needle
  float angleFactor = -0.5f;                   // degrees per km/h (negative: clockwise)
  eng::Vec3 startEulerAngles{0};               // the needle's local Euler angles at start
  float velocidade = 0;                        // km/h

  void awake() override;
  void update() override;
  void visit(eng::FieldVisitor& v) override {
    field(v, "ponteiroEixoZ", ponteiroEixoZ);
    field(v, "angleFactor", angleFactor);
  }

 private:
  eng::Handle<eng::Rigidbody> _rigidbody;
};

}  // namespace game
