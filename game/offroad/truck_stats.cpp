/*
 * Gathers driving figures for a scene in one shared service. Trucks register and then call sample
 * at each physics step, and the report section reads the totals when it is filled.
 */
#include "game/offroad/truck_stats.h"

#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "game/offroad/trailer.h"
#include "game/offroad/truck_controller.h"

namespace game {

TruckStats& TruckStats::of(eng::Scene& scene) {
  if (TruckStats* s = scene.service<TruckStats>()) return *s;
  // The scene owns the new object, and the report callback keeps a reference to it, so later calls
  // must return this same instance.
  TruckStats& stats = scene.addService(std::make_unique<TruckStats>());
  stats.report_ = eng::RunReport::addSection("truck", [&stats](eng::ReportSection& section) {
    section.set("trucks", stats.trucks);
    section.set("trailers", stats.trailers);
    section.set("maxSpeedMph", stats.maxSpeedMph);
    section.set("topGear", stats.topGear);
    section.set("upshifts", stats.upshifts);
    section.set("downshifts", stats.downshifts);
    section.set("distanceM", stats.distanceM);
    section.set("trailerMaxGapM", stats.trailerMaxGapM);
  });
  return stats;
}

void TruckStats::addTruck(TruckController* truck) {
  trucks_.emplace_back(truck);
  ++trucks;
}

void TruckStats::addTrailer(Trailer* trailer) {
  trailers_.emplace_back(trailer);
  ++trailers;
}

// Distance adds speed times dt, so reversing counts too: 10 m/s over 0.02 s adds 0.2 m. Several
// trucks may check the same trailers in one step, which a maximum tolerates.
void TruckStats::sample(const TruckController& truck, float dt) {
  maxSpeedMph = std::max(maxSpeedMph, truck.CurrentSpeed);
  topGear = std::max(topGear, truck.currentGear);
  if (const eng::Rigidbody* body = truck.rigid.get())
    distanceM += glm::length(body->velocity()) * dt;
  for (const auto& h : trailers_)
    if (const Trailer* t = h.get(); t && t->isActive)
      trailerMaxGapM = std::max(trailerMaxGapM, t->couplingGap());
}

}  // namespace game
