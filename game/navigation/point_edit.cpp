/*
 * Names a waypoint's stored fields for the engine's visitor; GPS::LoadGPSData later flattens these
 * waypoints into its points.
 */
#include "game/navigation/point_edit.h"

namespace game {

using eng::field;

void PointEdit::visit(eng::FieldVisitor& v) {
  field(v, "origin", origin);
  field(v, "neighbours", neighbours);
  field(v, "position", position);
  field(v, "weight", weight);
  field(v, "index", index);
}

}  // namespace game
