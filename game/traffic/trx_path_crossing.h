#pragma once
// A branch point on a path point: the points a car may continue to, usually the first points
// of other paths (an entry on the point's own path means going straight on).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class TRX_PathPoint;

class TRX_PathCrossing : public eng::Component {
  ENG_COMPONENT(TRX_PathCrossing, eng::Component)

 public:
  static constexpr const char* kEmptyMessage = "LIST OF CROSSING EMPTY!!!";

  std::vector<eng::Handle<TRX_PathPoint>> Points;

  void awake() override;
  void visit(eng::FieldVisitor& v) override;

  // An index into Points: max(0, r) with r uniform in -1 … count-1, so index 0 is twice as
  // likely as each other. -1 when the list is empty (the caller treats the point as plain).
  int GetRandomIndex() const;
};

}  // namespace game
