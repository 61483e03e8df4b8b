// The run report's vehicle section (see vehicle_report.h).
#include "game/vehicle/vehicle_report.h"

#include <memory>

namespace game {

// Returns the scene's existing report or creates one; the early return keeps the section from
// being added twice.
VehicleReport& VehicleReport::of(eng::Scene& scene) {
  if (VehicleReport* r = scene.service<VehicleReport>()) return *r;
  VehicleReport& r = scene.addService(std::make_unique<VehicleReport>());
  // The callback holds a reference and reads the counters when it runs, so the report must stay at
  // the same address.
  r.report_ = eng::RunReport::addSection("vehicle", [&r](eng::ReportSection& s) {
    s.set("impacts", r.impacts);
    s.set("lifeLost", r.lifeLost);
    s.set("lowestLifeShare", r.lowestLifeShare);
    s.set("dents", r.dents);
    s.set("skidQuads", r.skidQuads);
    s.set("emittersMax", r.emittersMax);
  });
  return r;
}

}  // namespace game
