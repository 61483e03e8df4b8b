#pragma once
// The bus service's objects at every stop of the town: the stop volume in the kerb lane where
// the bus stands, the passenger waiting on the pavement, the walking passenger (inactive until
// the bus comes) with its waypoints from the pavement through the front door, and the stop's
// seat volume on that way. The bus template carries the seated figures and the door volume.
//
// Layout: the bus is expected with its front door at the stop's sign, so its centre stands
// kDoorAhead behind the stop point. The walker's chain runs from the waiting place across the
// pavement to just inside the door; the seat volume lies on the pavement edge, before the
// door volume (which reaches kDoorVolumeReach beyond the bus side and removes the walker when
// touched), so every walker passes its seat volume first. Each stop has a seat volume of its
// own, naming one seated figure of the bus: one seated passenger per stop served. The walker
// waits at the kerb until the bus beside it opens its doors (BoardingWait).
#include <string>

#include "tools/towngen/build_context.h"
#include "tools/towngen/scene_object.h"

namespace towngen {

class BusServiceBuilder {
 public:
  static constexpr double kDoorAhead = 4.9;       // m from the bus centre to its front door
  static constexpr double kBusHalfWidth = 1.275;  // m
  static constexpr double kStopLength = 12;       // m along the kerb
  static constexpr double kStopHeight = 3, kStopWidth = 4;
  static constexpr double kWalkSpeed = 1.4;  // m/s, a walk
  static constexpr int kSeatedFigures = 4;   // in the bus template, "Seat1" ...
  static constexpr int kTriggerLayer = 11;   // volumes the AI sensor rays must not see

  explicit BusServiceBuilder(BuildContext& ctx) : ctx_(ctx) {}
  // Root "BusService" with "Stops/<id>" per stop; `bus` is the player's bus object name.
  SceneObject build(const std::string& bus) const;

 private:
  SceneObject stop(const StopPlace& s, int index, const std::string& bus) const;
  BuildContext& ctx_;
};

}  // namespace towngen
