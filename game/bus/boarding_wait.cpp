// Waiting for the open doors (see header).
#include "game/bus/boarding_wait.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/bus/bus_doors.h"
#include "game/bus/passenger_walk.h"

namespace game {

using eng::field;

void BoardingWait::visit(eng::FieldVisitor& v) {
  field(v, "alcance", alcance);
}

void BoardingWait::start() {
  // Settles the walker's enabled state at once instead of leaving it until the first update.
  update();
}

// The list is refilled on each call, so no pointer to a removed door is kept in use from an
// earlier frame. One open door within range, the limit included, is enough.
bool BoardingWait::doorsOpenNearby() {
  const eng::Vec3 here = gameObject()->transform().position();
  doors_.clear();
  gameObject()->scene()->findObjectsOfType(doors_);
  for (AnimacaoPorta* doors : doors_)
    if (doors->state() == kOpen &&
        glm::distance(doors->gameObject()->transform().position(), here) <= alcance)
      return true;
  return false;
}

void BoardingWait::update() {
  // Written on every update, so a value set elsewhere lasts only until the next one.
  if (Passageiro* walk = getComponent<Passageiro>()) walk->setEnabled(doorsOpenNearby());
}

}  // namespace game
