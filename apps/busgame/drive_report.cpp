/*
 * Sums up a drive step by step and turns the totals into one sentence. The vehicle is searched for
 * only while the handle gives none, and the totals run on when another one takes over.
 */
#include "apps/busgame/drive_report.h"

#include <cstdio>
#include <glm/geometric.hpp>

#include "apps/busgame/driven_vehicle.h"
#include "engine/core/scene.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void DriveReport::step(eng::Scene& scene, float dt) {
  KoVehicleController* v = vehicle_.get();
  if (!v) {
    v = drivenVehicle(scene);
    vehicle_ = v;
    // The gap between an old vehicle and a new one must not count as distance.
    havePosition_ = false;
    if (!v) return;
    vehicleName_ = v->gameObject()->name();
  }
  seconds_ += dt;
  eng::Vec3 p = v->transform().position();
  if (havePosition_) distance_ += glm::length(p - last_);
  last_ = p;
  havePosition_ = true;
  topSpeed_ = std::max(topSpeed_, v->KMh);
  gears_.insert(v->currentGear);
}

std::string DriveReport::text() const {
  if (vehicleName_.empty()) return "Demo drive: no vehicle was driven.\n";
  std::string gears;
  // The set is sorted, so reverse comes first: {2, -1, 1} gives "R 1 2".
  for (int g : gears_)
    gears += (gears.empty() ? "" : " ") + (g < 0 ? std::string("R") : std::to_string(g));
  char line[256];
  std::snprintf(
      line, sizeof line,
      "Demo drive of \"%s\": %.1f s, distance %.0f m, top speed %.0f km/h, gears used: %s\n",
      vehicleName_.c_str(), seconds_, distance_, topSpeed_, gears.c_str());
  return line;
}

}  // namespace game
