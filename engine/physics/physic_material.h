#pragma once
// A surface material shared by colliders (a resource: scene files name it by path). Game code
// compares materials by identity (which ground a wheel stands on); friction and bounciness
// shape the contacts Bullet computes.
#include <string>

namespace eng {

class PhysicMaterial {
 public:
  static constexpr const char* kAssetKind = "PhysicMaterial";
  std::string name;
  float dynamicFriction = 0.6f;  // Coulomb coefficient while sliding, averaged with the other side
  float staticFriction = 0.6f;   // kept for content; Bullet has one coefficient (dynamic is used)
  float bounciness = 0.0f;       // restitution 0 … 1, the larger of the two sides
};

}  // namespace eng
