/*
 * Each frame the speed of the Rigidbody found in awake() becomes a needle angle added to the
 * needle's starting pose.
 */
#include "game/dashboard/velocimetro.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"

namespace game {

void Velocimetro::awake() {
  if (eng::GameObject* n = ponteiroEixoZ.get())
    startEulerAngles = n->transform().localEulerAngles();
  _rigidbody = getComponent<eng::Rigidbody>();
}

void Velocimetro::update() {
  eng::Rigidbody* body = _rigidbody.get();
  eng::GameObject* needle = ponteiroEixoZ.get();
  if (!body || !needle) return;
  velocidade = glm::length(body->velocity()) * 3.6f;
  // Rebuilt from the start pose, so nothing accumulates: 20 m/s is 72 km/h, −36 degrees at the
  // default factor.
  needle->transform().setLocalEulerAngles(startEulerAngles +
                                          eng::Vec3(0, 0, velocidade * angleFactor));
}

}  // namespace game
