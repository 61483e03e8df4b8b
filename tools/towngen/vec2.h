#pragma once
// A point or direction on the ground plane: x east (right), z north (forward), metres.
// The tool works in 2D; heights are added when objects are emitted.
#include <cmath>

namespace towngen {

struct Vec2 {
  double x = 0;
  double z = 0;

  Vec2 operator+(Vec2 o) const { return {x + o.x, z + o.z}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, z - o.z}; }
  Vec2 operator*(double s) const { return {x * s, z * s}; }
  double dot(Vec2 o) const { return x * o.x + z * o.z; }
  double length() const { return std::sqrt(x * x + z * z); }
  Vec2 normalized() const {
    double l = length();
    return l > 0 ? Vec2{x / l, z / l} : Vec2{};
  }
  // The right-hand side of a heading in the engine's left-handed, y-up frame:
  // facing +z the right is +x; facing +x the right is -z.
  Vec2 rightOf() const { return {z, -x}; }
  // Yaw in degrees that turns +z onto this heading (+90 turns +z onto +x).
  double yawDegrees() const { return std::atan2(x, z) * 180.0 / 3.14159265358979323846; }
};

}  // namespace towngen
