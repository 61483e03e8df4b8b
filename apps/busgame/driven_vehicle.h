#pragma once
// The vehicle the player drives, found once and kept: per-step readers (telemetry columns,
// the drive report) ask for it many times a step, and a whole-scene search each time cost
// more than the simulation. It is searched again only when what the search depends on may
// have changed: another scene, a structure change (objects or components added, removed,
// enabled or disabled), the kept vehicle no longer the player's, or the scene controller
// naming another vehicle. Without a driven vehicle every call searches.
#include "engine/core/object.h"

namespace eng {
class Scene;
}

namespace game {

class KoSceneController;
class KoVehicleController;

// The vehicle the player drives (the scene controller's), or the first player-driven one.
KoVehicleController* drivenVehicle(eng::Scene& scene);

class DrivenVehicle {
 public:
  KoVehicleController* get(eng::Scene& scene);

 private:
  bool stillValid(const eng::Scene& scene, KoVehicleController* v) const;

  const eng::Scene* scene_ = nullptr;
  uint64_t structure_ = 0;
  eng::Handle<KoSceneController> controller_;
  eng::Handle<KoVehicleController> vehicle_;
};

}  // namespace game
