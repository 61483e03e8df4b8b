/*
 * Holds a path point's driving data and keeps its crossing flag and reference in step with the
 * crossing component on the same object. Readers go through the two accessors at the end, which
 * turn unusable scene data into a plain default or null.
 */
#include "game/traffic/trx_path_point.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/traffic/trx_path.h"
#include "game/traffic/trx_path_crossing.h"

namespace game {

void TRX_PathPoint::awake() {
  // A component found here overrides the loaded flag and reference; without one, both stay as
  // loaded.
  if (TRX_PathCrossing* c = getComponent<TRX_PathCrossing>()) {
    crossingScript = c;
    Crossing = true;
  }
}

void TRX_PathPoint::visit(eng::FieldVisitor& v) {
  eng::field(v, "BrakeZone", BrakeZone);
  eng::field(v, "MaxSpeed", MaxSpeed);
  eng::field(v, "DistanceMultiple", DistanceMultiple);
  eng::field(v, "Crossing", Crossing);
  eng::field(v, "crossingScript", crossingScript);
  eng::field(v, "PathParent", PathParent);
}

void TRX_PathPoint::operations(eng::OperationList& ops) {
  ops.add("SetCrossing", this, &TRX_PathPoint::SetCrossing);
  ops.add("RemoveCrossing", this, &TRX_PathPoint::RemoveCrossing);
}

void TRX_PathPoint::SetCrossing() {
  TRX_PathCrossing* c = getComponent<TRX_PathCrossing>();
  // An existing crossing is reused, so a repeated call keeps its list of branches.
  if (!c) c = gameObject()->addComponent<TRX_PathCrossing>();
  crossingScript = c;
  Crossing = c != nullptr;
}

void TRX_PathPoint::RemoveCrossing() {
  if (TRX_PathCrossing* c = getComponent<TRX_PathCrossing>()) gameObject()->scene()->destroy(c);
  crossingScript = nullptr;
  Crossing = false;
}

float TRX_PathPoint::distanceMultiple() const {
  // Clamping lets NaN through, so it is replaced first; infinities become 1 here as well. Finite
  // values are clamped: 7 gives 5 and -2 gives 0.
  if (!std::isfinite(DistanceMultiple)) return 1;
  return std::clamp(DistanceMultiple, 0.0f, kMaxDistanceMultiple);
}

TRX_PathCrossing* TRX_PathPoint::usableCrossing() const {
  if (!Crossing) return nullptr;
  TRX_PathCrossing* c = crossingScript.get();
  return c && !c->Points.empty() ? c : nullptr;
}

}  // namespace game
