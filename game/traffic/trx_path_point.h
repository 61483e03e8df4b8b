#pragma once
// One point of a traffic path: an optional speed limit, a braking flag, a scale of the radius
// at which a car counts it as reached, and, when its object also carries a crossing, the
// branches a car may take from here.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class TRX_Path;
class TRX_PathCrossing;

class TRX_PathPoint : public eng::Component {
  ENG_COMPONENT(TRX_PathPoint, eng::Component)

 public:
  static constexpr float kMaxDistanceMultiple = 5;

  bool BrakeZone = false;      // a car within reach brakes and does not pass
  int MaxSpeed = 0;            // km/h; 0: no limit
  float DistanceMultiple = 1;  // 0 … 5, scales the reach radius
  bool Crossing = false;       // the object carries a TRX_PathCrossing
  eng::Handle<TRX_PathCrossing> crossingScript;
  eng::Handle<TRX_Path> PathParent;  // set by the path that collects the point

  void awake() override;
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;

  // Authoring aids: add or remove the crossing component of this point's object.
  void SetCrossing();
  void RemoveCrossing();

  // DistanceMultiple kept in its range (scene data may hold anything).
  float distanceMultiple() const;
  // The crossing when it has at least one continuation.
  TRX_PathCrossing* usableCrossing() const;
};

}  // namespace game
