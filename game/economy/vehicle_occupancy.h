#pragma once
// Which vehicles are inside a volume, counted by their colliders: a vehicle built of several
// colliders (a bus with its body and its sensor) enters when its first collider does and
// leaves with its last, so a volume pays, charges or refills once per visit.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace eng {
class Collider;
class GameObject;
}  // namespace eng

namespace game {

class VehicleOccupancy {
 public:
  // The object that stands for the collider's vehicle: the owner of its rigid body, or the
  // collider's own object when it has none.
  static eng::GameObject* vehicleOf(const eng::Collider& collider);

  // True when this collider brings its vehicle in (no other collider of it was inside).
  bool enter(const eng::Collider& collider);
  // True when this was the vehicle's last collider inside.
  bool exit(const eng::Collider& collider);
  size_t vehiclesInside() const;

 private:
  std::vector<std::pair<eng::Handle<eng::GameObject>, int>> inside_;
};

}  // namespace game
