// Route mover (see header).
#include "game/vehicle/examples/simple_rute_example.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace game {

using eng::field;

void SimpleRuteExample::visit(eng::FieldVisitor& v) {
  field(v, "positions", positions);
  field(v, "moveSpeed", moveSpeed);
  field(v, "index", index);
}

void SimpleRuteExample::update() {
  if (positions.empty()) return;
  const int count = static_cast<int>(positions.size());
  // The index is a public field and the list can change, so an index outside the list restarts the
  // route at the first point.
  if (index < 0 || index >= count) index = 0;
  const eng::Vec3 goal = positions[static_cast<size_t>(index)];
  eng::Transform& tr = transform();
  tr.setPosition(eng::math::moveTowards(tr.position(), goal, moveSpeed * eng::Time::deltaTime()));
  // Measured after the move, so at most one point is passed per frame. With three points, index 2
  // wraps to 0.
  if (glm::length(goal - tr.position()) < 0.1f) index = (index + 1) % count;
}

}  // namespace game
