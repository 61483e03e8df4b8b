// Vehicles inside a volume (see header).
#include "game/economy/vehicle_occupancy.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

// Colliders that share a rigid body count as one vehicle; a collider without a body stands for its
// own object.
eng::GameObject* VehicleOccupancy::vehicleOf(const eng::Collider& collider) {
  if (eng::Rigidbody* body = collider.attachedRigidbody()) return body->gameObject();
  return collider.gameObject();
}

// Counts colliders per vehicle and reports only the first. For a bus with two colliders, the
// entries return true and then false, and the exits false and then true.
bool VehicleOccupancy::enter(const eng::Collider& collider) {
  eng::GameObject* vehicle = vehicleOf(collider);
  // Vehicles destroyed while inside never sent their exits: forget them.
  std::erase_if(inside_, [](const auto& e) { return e.first.get() == nullptr; });
  for (auto& [handle, count] : inside_)
    if (handle.get() == vehicle) return ++count == 1;
  inside_.emplace_back(eng::Handle<eng::GameObject>(vehicle), 1);
  return true;
}

bool VehicleOccupancy::exit(const eng::Collider& collider) {
  eng::GameObject* vehicle = vehicleOf(collider);
  for (auto it = inside_.begin(); it != inside_.end(); ++it) {
    if (it->first.get() != vehicle) continue;
    // The vehicle has left only when its last collider is out; its entry is then removed so that
    // the next arrival counts as new.
    if (--it->second > 0) return false;
    inside_.erase(it);
    return true;
  }
  // An exit with no recorded entry changes nothing.
  return false;
}

// Skips destroyed vehicles, whose entries stay in the list until the next enter().
size_t VehicleOccupancy::vehiclesInside() const {
  return static_cast<size_t>(std::count_if(inside_.begin(), inside_.end(),
                                           [](const auto& e) { return e.first.get() != nullptr; }));
}

}  // namespace game
