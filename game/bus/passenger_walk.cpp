// The walking passenger (see header).
#include "game/bus/passenger_walk.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

using eng::field;

// With three waypoints and restart the walk goes 0, 1, 2, 0. Without it the direction flips and
// the index stays for one step: 0, 1, 2, 2, 1, 0, 0, 1.
WaypointStep nextWaypoint(int index, bool backwards, int count, bool restart) {
  const int last = count - 1;
  if (!backwards) {
    if (index < last) return {index + 1, false};
    return restart ? WaypointStep{0, false} : WaypointStep{index, true};
  }
  if (index > 0) return {index - 1, true};
  return restart ? WaypointStep{last, true} : WaypointStep{index, false};
}

void Passageiro::visit(eng::FieldVisitor& v) {
  field(v, "locais", locais);
  field(v, "destinoInicial", destinoInicial);
  field(v, "velocidade", velocidade);
  field(v, "comecarInvertido", comecarInvertido);
  field(v, "reiniciarSequencia", reiniciarSequencia);
}

void Passageiro::start() {
  const int count = static_cast<int>(locais.size());
  // A start index outside the list falls back to 0. For an empty list that index is not valid
  // either, but update checks for this before using it.
  localAtual_ = destinoInicial >= 0 && destinoInicial < count ? destinoInicial : 0;
  inverter_ = comecarInvertido;
  animator_ = eng::Handle<eng::Animator>(gameObject()->getComponentInChildren<eng::Animator>());
}

// Moves the current index past empty entries in walking order, changing the direction where the
// chain turns. The list must not be empty, since the first pass reads an entry at once. False
// means that no set waypoint was found.
bool Passageiro::settleOnSetWaypoint() {
  const int count = static_cast<int>(locais.size());
  // A chain of n entries has at most 2n steps before the walk repeats itself.
  for (int i = 0; i < 2 * count + 1; ++i) {
    if (locais[static_cast<size_t>(localAtual_)].get()) return true;
    const WaypointStep s = nextWaypoint(localAtual_, inverter_, count, reiniciarSequencia);
    localAtual_ = s.index;
    inverter_ = s.backwards;
  }
  return false;
}

void Passageiro::update() {
  if (locais.empty() || !settleOnSetWaypoint()) {
    if (eng::Animator* a = animator_.get()) a->setFloat("Speed", 0.0f);
    return;
  }
  eng::Transform& self = gameObject()->transform();
  const eng::Vec3 here = self.position();
  // On arrival the next waypoint is chosen and walked towards in the same frame. It may be an
  // empty entry, so it has to be settled again before its transform is used.
  if (glm::distance(here, locais[static_cast<size_t>(localAtual_)]->transform().position()) <
      kReach) {
    const WaypointStep s =
        nextWaypoint(localAtual_, inverter_, static_cast<int>(locais.size()), reiniciarSequencia);
    localAtual_ = s.index;
    inverter_ = s.backwards;
    if (!settleOnSetWaypoint()) return;
  }
  const eng::Vec3 target = locais[static_cast<size_t>(localAtual_)]->transform().position();
  const eng::Vec3 toTarget = target - here;
  const float distance = glm::length(toTarget);
  const float step = velocidade * eng::Time::deltaTime();
  // Landing on the target avoids overshooting: with 0.02 left and a step of 0.03 the walker stops
  // exactly there. It also keeps a zero distance out of the division below when the step is not
  // negative.
  if (distance <= step) {
    self.setPosition(target);
  } else {
    self.setPosition(here + toTarget * (step / distance));
  }
  face(toTarget);
  // Speed is 0 while time stands still or the walker is already on its target, so the walk
  // animation gets no speed without movement.
  if (eng::Animator* a = animator_.get())
    a->setFloat("Speed", distance > 0 && eng::Time::deltaTime() > 0 ? velocidade : 0.0f);
}

// Height is dropped so the passenger stays upright on slopes. The yaw is 0 towards +z and 90
// degrees towards +x. An almost vertical or zero direction gives no usable heading, so the old
// rotation is kept.
void Passageiro::face(const eng::Vec3& direction) {
  const eng::Vec3 flat(direction.x, 0, direction.z);
  if (glm::length(flat) < 1e-4f) return;
  const float yaw = std::atan2(flat.x, flat.z);
  gameObject()->transform().setRotation(glm::angleAxis(yaw, eng::Vec3(0, 1, 0)));
}

}  // namespace game
