#pragma once
// Step buttons for the driver camera: each press nudges it up or down (within ±0.3 m of where
// it started), sideways (within ±0.3 m) or turns it (within ±25 degrees of yaw). The angle-up
// button turns the view left.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace game {

class PosicCamera : public eng::Component {
  ENG_COMPONENT(PosicCamera, eng::Component)

 public:
  eng::Handle<eng::GameObject> botaoAlturaMais, botaoAlturaMenos;
  eng::Handle<eng::GameObject> botaoAnguloMais, botaoAnguloMenos;
  eng::Handle<eng::GameObject> botaoDistanciaMais, botaoDistanciaMenos;
  float maximoDeslocamentoY = 0.3f;     // m
  float deslocamentoYPorClick = 0.05f;  // m
  float maximoAngulo = 25;              // degrees
  float anguloPorClick = 3;             // degrees
  float maximoDeslocamentoX = 0.3f;     // m
  float deslocamentoXPorClick = 0.05f;  // m

  void visit(eng::FieldVisitor& v) override;
  void start() override;

  enum class Axis { Vertical, Sideways };
  // One press: along the parent's vertical or sideways axis by one step of `sign`.
  void move(Axis axis, float sign);
  // One press of the angle buttons.
  void turn(float sign);
  float angle() const { return incAngle_; }

 private:
  eng::Vec3 startPosition_{0, 0, 0};
  eng::Vec3 startEulerAngles_{0, 0, 0};
  float incAngle_ = 0;
};

}  // namespace game
