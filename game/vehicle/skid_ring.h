#pragma once
// The ring buffer of a skid-mark mesh: a fixed number of vertices, filled two at a time (the
// inner and outer edge of the mark where the wheel is), with the quad to the previous pair
// when the trail continues. The two quads just ahead of the write position are hidden, so the
// newest and the oldest ends never join; once the ring wraps the oldest marks are overwritten
// in the order they were laid. Every index and every index value is taken modulo the ring.
#include <cstdint>
#include <span>

#include "engine/math/types.h"

namespace game {

struct SkidRingBuffers {
  std::span<eng::Vec3> vertices;
  std::span<eng::Vec3> normals;
  std::span<eng::Color> colors;
  std::span<eng::Vec2> uv;
  std::span<uint32_t> triangles;  // three per vertex
};

// One new pair of the trail.
struct SkidPair {
  eng::Vec3 first{0, 0, 0};   // goes to vertex k - 1
  eng::Vec3 second{0, 0, 0};  // goes to vertex k - 2
  eng::Vec3 normal{0, 1, 0};
  eng::Color color{0, 0, 0, 1};
  float advance = 0;       // uv distance from the previous pair along the trail
  bool continues = false;  // joins the previous pair with a quad
};

// The next ring position of a mesh whose stored position is `stored` (0 for a new mesh) and
// whose ring holds `count` vertices: stored becomes (stored + 2) mod count, and the returned
// index is that plus count (so that k - 4 is never negative). With count 0 nothing wraps.
int advanceSkidRing(int& stored, int count);

// Writes a pair at ring index k (from advanceSkidRing). Buffers of unequal or zero length, or
// triangles not three per vertex, are left alone (returns false).
bool writeSkidPair(const SkidRingBuffers& buffers, int k, const SkidPair& pair);

}  // namespace game
