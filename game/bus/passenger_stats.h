#pragma once
// What the stops and passengers of one scene did, for the run report's "passengers" section
// (docs/report.md). A service of the scene, created on first use by a stop, a walker or a
// seat, so that a scene without stops reports nothing.
#include <vector>

#include "engine/core/run_report.h"
#include "engine/core/scene.h"

namespace game {

class DestroyPedParado;

class PassengerStats : public eng::SceneService {
 public:
  static PassengerStats& of(eng::Scene& scene);

  // ---- The report's keys. ----
  // Stops whose standing passenger is shown now (no bus has come yet).
  int waiting() const;
  int boarded = 0;      // walking passengers that reached the bus door and got on
  int seated = 0;       // seats that show their passenger
  int stopsServed = 0;  // stops the bus came to and left again (each is then removed)

  // ---- Bookkeeping by the stop components. ----
  void addStop(DestroyPedParado* stop);
  void removeStop(DestroyPedParado* stop);

 private:
  std::vector<DestroyPedParado*> stops_;
  // Last: the report's final fill, when the scene goes, still reads every counter above.
  eng::ReportRegistration report_;
};

}  // namespace game
