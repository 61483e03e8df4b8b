/*
 * Keeps one set of passenger counters per scene, created on first request and tied to a report
 * section that reads them through a callback. The waiting number is recounted from the registered
 * stops each time, while the others are plain public counters.
 */
#include "game/bus/passenger_stats.h"

#include <algorithm>
#include <memory>

#include "game/bus/stop_passengers.h"

namespace game {

PassengerStats& PassengerStats::of(eng::Scene& scene) {
  if (PassengerStats* s = scene.service<PassengerStats>()) return *s;
  PassengerStats& stats = scene.addService(std::make_unique<PassengerStats>());
  // The callback refers to the stats object, which itself holds the registration, so the two end
  // together.
  stats.report_ = eng::RunReport::addSection("passengers", [&stats](eng::ReportSection& s) {
    s.set("waiting", stats.waiting());
    s.set("boarded", stats.boarded);
    s.set("seated", stats.seated);
    s.set("stopsServed", stats.stopsServed);
  });
  return stats;
}

int PassengerStats::waiting() const {
  return static_cast<int>(std::count_if(
      stops_.begin(), stops_.end(),
      [](const DestroyPedParado* s) { return s->ToDentro && s->isActiveAndEnabled(); }));
}

// A stop registered twice would be counted twice. The list holds plain pointers that waiting()
// follows, so a stop must be removed before it is destroyed.
void PassengerStats::addStop(DestroyPedParado* stop) {
  if (std::find(stops_.begin(), stops_.end(), stop) == stops_.end()) stops_.push_back(stop);
}

void PassengerStats::removeStop(DestroyPedParado* stop) {
  stops_.erase(std::remove(stops_.begin(), stops_.end(), stop), stops_.end());
}

}  // namespace game
