#pragma once
// Axis-aligned box given by centre and half-size: what meshes, renderers and colliders report.
#include "engine/math/types.h"

namespace eng {

struct Bounds {
  Vec3 center{0.0f};   // world or local units, depending on the owner
  Vec3 extents{0.0f};  // half the size on each axis, never negative

  static Bounds fromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }

  // Grows the box so that it contains the point.
  void encapsulate(Vec3 point);
  bool contains(Vec3 point) const;
  bool intersects(const Bounds& other) const;
  // The box around this box after an affine transform (rotation and scale widen it).
  Bounds transformed(const Mat4& m) const;
  // Squared distance from a point to the box (0 inside).
  float sqrDistance(Vec3 point) const;

  bool operator==(const Bounds&) const = default;
};

}  // namespace eng
