/*
 * Moves and turns a camera in fixed steps from six buttons. start() records the reference pose and
 * binds the buttons to move() and turn(), which limit the result relative to that pose.
 */
#include "game/driverview/posic_camera.h"

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/ui/button.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

void PosicCamera::visit(eng::FieldVisitor& v) {
  eng::field(v, "botaoAlturaMais", botaoAlturaMais);
  eng::field(v, "botaoAlturaMenos", botaoAlturaMenos);
  eng::field(v, "botaoAnguloMais", botaoAnguloMais);
  eng::field(v, "botaoAnguloMenos", botaoAnguloMenos);
  eng::field(v, "botaoDistanciaMais", botaoDistanciaMais);
  eng::field(v, "botaoDistanciaMenos", botaoDistanciaMenos);
  eng::field(v, "maximoDeslocamentoY", maximoDeslocamentoY);
  eng::field(v, "deslocamentoYPorClick", deslocamentoYPorClick);
  eng::field(v, "maximoAngulo", maximoAngulo);
  eng::field(v, "anguloPorClick", anguloPorClick);
  eng::field(v, "maximoDeslocamentoX", maximoDeslocamentoX);
  eng::field(v, "deslocamentoXPorClick", deslocamentoXPorClick);
}

void PosicCamera::start() {
  // Done before the angles are captured, so a rotation set in the scene is dropped and turn()
  // counts from the parent's orientation.
  transform().setLocalRotation(math::identity());
  startPosition_ = transform().localPosition();
  startEulerAngles_ = transform().localEulerAngles();
  incAngle_ = 0;
  // Each button does its one step and nothing else (bindings made in the scene go).
  auto wire = [](eng::Handle<eng::GameObject>& button, std::function<void()> step) {
    // An unset handle or an object without a Button is skipped, leaving the other buttons working.
    if (eng::Button* b = button ? button->getComponent<eng::Button>() : nullptr)
      b->onClick.replaceWith(std::move(step));
  };
  wire(botaoAlturaMais, [this] { move(Axis::Vertical, 1); });
  wire(botaoAlturaMenos, [this] { move(Axis::Vertical, -1); });
  wire(botaoDistanciaMais, [this] { move(Axis::Sideways, 1); });
  wire(botaoDistanciaMenos, [this] { move(Axis::Sideways, -1); });
  wire(botaoAnguloMais, [this] { turn(1); });
  wire(botaoAnguloMenos, [this] { turn(-1); });
}

void PosicCamera::move(Axis axis, float sign) {
  Vec3 p = transform().localPosition();
  if (axis == Axis::Vertical)
    p.y += sign * deslocamentoYPorClick;
  else
    p.x += sign * deslocamentoXPorClick;
  // Both axes are limited whichever one moved. With the default 0.05 m step and 0.3 m limit, about
  // six presses from the start reach the edge and further ones change nothing.
  p.x = math::clamp(p.x, startPosition_.x - maximoDeslocamentoX,
                    startPosition_.x + maximoDeslocamentoX);
  p.y = math::clamp(p.y, startPosition_.y - maximoDeslocamentoY,
                    startPosition_.y + maximoDeslocamentoY);
  transform().setLocalPosition(p);
}

void PosicCamera::turn(float sign) {
  // The limited sum is stored, so presses beyond the limit are not remembered: the ninth press of
  // 3 degrees stops at 25, and one press back gives 22. The rotation is rebuilt from the start
  // angles, so rounding does not build up in it.
  incAngle_ = math::clamp(incAngle_ - sign * anguloPorClick, -maximoAngulo, maximoAngulo);
  transform().setLocalRotation(math::fromEuler(startEulerAngles_ + Vec3(0, incAngle_, 0)));
}

}  // namespace game
