#pragma once
// What a run did with the player's vehicle, gathered once per physics step: the distance
// covered, the top speed and the gears used. The demo drive prints it at the end.
#include <set>
#include <string>

#include "engine/core/object.h"
#include "engine/math/types.h"

namespace eng {
class Scene;
}

namespace game {

class KoVehicleController;

class DriveReport {
 public:
  void step(eng::Scene& scene, float dt);
  std::string text() const;

 private:
  eng::Handle<KoVehicleController> vehicle_;
  std::string vehicleName_;
  double distance_ = 0;  // m along the path driven
  float topSpeed_ = 0;   // km/h
  double seconds_ = 0;
  std::set<int> gears_;
  bool havePosition_ = false;
  eng::Vec3 last_{0};
};

}  // namespace game
