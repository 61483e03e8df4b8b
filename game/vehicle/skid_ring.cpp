// Skid-mark ring buffer (see skid_ring.h).
#include "game/vehicle/skid_ring.h"

namespace game {

namespace {
// Index i of a ring of n, for any i.
size_t wrap(long long i, size_t n) {
  const long long m = static_cast<long long>(n);
  return static_cast<size_t>(((i % m) + m) % m);
}
// Triangle entries hidden ahead of the write position: two quads of two triangles.
constexpr int kHiddenEntries = 12;
}  // namespace

int advanceSkidRing(int& stored, int count) {
  int c = stored + 2;
  if (count > 0) c %= count;
  stored = c;
  return c + count;
}

bool writeSkidPair(const SkidRingBuffers& b, int k, const SkidPair& pair) {
  const size_t n = b.vertices.size();
  if (n == 0 || b.normals.size() != n || b.colors.size() != n || b.uv.size() != n ||
      b.triangles.size() != 3 * n)
    return false;
  const size_t t = b.triangles.size();
  const size_t v1 = wrap(k - 1, n), v2 = wrap(k - 2, n), v3 = wrap(k - 3, n), v4 = wrap(k - 4, n);
  b.vertices[v1] = pair.first;
  b.vertices[v2] = pair.second;
  b.normals[v1] = pair.normal;
  b.normals[v2] = pair.normal;
  b.colors[v1] = pair.color;
  b.colors[v2] = pair.color;

  // Hide the two quads ahead: all their entries repeat one vertex (degenerate triangles).
  const long long I = 3LL * k;
  const uint32_t hidden = b.triangles[wrap(I + kHiddenEntries - 1, t)];
  for (int e = 0; e < kHiddenEntries; ++e) b.triangles[wrap(I + e, t)] = hidden;

  if (pair.continues) {
    const uint32_t quad[6] = {uint32_t(v2), uint32_t(v4), uint32_t(v3),
                              uint32_t(v3), uint32_t(v1), uint32_t(v2)};
    for (int e = 0; e < 6; ++e) b.triangles[wrap(I - 6 + e, t)] = quad[e];
    b.uv[v1] = b.uv[v3] + eng::Vec2(pair.advance, 0);
    b.uv[v2] = b.uv[v4] + eng::Vec2(pair.advance, 0);
  } else {
    b.uv[v1] = eng::Vec2(0, 0);
    b.uv[v2] = eng::Vec2(0, 1);
  }
  return true;
}

}  // namespace game
