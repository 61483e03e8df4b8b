#pragma once
// What the scene's trucks and trailers did, for the run report's "truck" section
// (docs/report.md). A service of the scene, created by the first truck or trailer.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/run_report.h"
#include "engine/core/scene.h"

namespace game {

class Trailer;
class TruckController;

class TruckStats : public eng::SceneService {
 public:
  static TruckStats& of(eng::Scene& scene);

  // ---- The report's keys. ----
  int trucks = 0;            // trucks started in the scene
  int trailers = 0;          // trailers started in the scene
  float maxSpeedMph = 0;     // highest truck speed seen
  int topGear = 0;           // highest band reached (0-based)
  int upshifts = 0;          // shifts up, all trucks
  int downshifts = 0;        // shifts down, all trucks
  double distanceM = 0;      // metres driven, all trucks
  float trailerMaxGapM = 0;  // widest gap seen between a coupled trailer's eye and its hitch

  void addTruck(TruckController* truck);
  void addTrailer(Trailer* trailer);
  // One physics step of a truck (speed, gear, distance) and of the trailers' couplings.
  void sample(const TruckController& truck, float dt);

 private:
  std::vector<eng::Handle<TruckController>> trucks_;
  std::vector<eng::Handle<Trailer>> trailers_;
  // Last: the report's last fill, when the scene goes, still reads every counter above.
  eng::ReportRegistration report_;
};

}  // namespace game
