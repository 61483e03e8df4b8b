#pragma once
// A surface material shared by colliders. Game code compares materials by identity (which
// ground a wheel stands on); friction and bounciness shape the contacts Bullet computes.
#include <string>

namespace eng {

struct PhysicsMaterial {
  std::string name;
  float friction = 0.6f;    // Coulomb coefficient, combined by averaging the two sides
  float bounciness = 0.0f;  // restitution 0 … 1, combined by taking the larger side
};

}  // namespace eng
