/*
 * Picks which branch a car takes at a crossing, and logs an error on waking if there are none.
 */
#include "game/traffic/trx_path_crossing.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/traffic/trx_path_point.h"

namespace game {

void TRX_PathCrossing::awake() {
  if (Points.empty()) eng::Log::error(kEmptyMessage);
}

void TRX_PathCrossing::visit(eng::FieldVisitor& v) {
  eng::field(v, "Points", Points);
}

int TRX_PathCrossing::GetRandomIndex() const {
  const int count = static_cast<int>(Points.size());
  if (count == 0) return -1;
  // With three points, r is -1, 0, 1 or 2, giving 0, 0, 1, 2.
  return std::max(0, eng::Random::range(-1, count));
}

}  // namespace game
