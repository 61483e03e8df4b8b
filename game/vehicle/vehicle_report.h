#pragma once
// What the vehicles of one scene went through, for the run report's "vehicle" section
// (docs/report.md): impacts and life lost, dents, skid marks laid and the busiest moment of
// the particle emitters. A service of the scene, created on first use; the section is
// registered when it is created.
#include "engine/core/run_report.h"
#include "engine/core/scene.h"

namespace game {

class VehicleReport : public eng::SceneService {
 public:
  static VehicleReport& of(eng::Scene& scene);

  int impacts = 0;             // contact starts that cost life
  double lifeLost = 0;         // sum over every vehicle
  double lowestLifeShare = 1;  // lowest vehicleLife / damageSupported seen
  int dents = 0;               // dent passes that moved vertices
  int skidQuads = 0;           // skid-mark quads laid
  int emittersMax = 0;         // most particle emitters emitting in one frame (one vehicle)

 private:
  eng::ReportRegistration report_;
};

}  // namespace game
