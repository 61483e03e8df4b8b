/*
 * Builds the vertex and index data of the built-in shapes. Each public function brings its
 * arguments into range, fills a local Builder and lets finish() pass the arrays to a new Mesh.
 * Round shapes describe a profile from bottom to top and leave the sweep to revolve(), while box,
 * plane and quad emit their vertices and faces directly. Winding is settled per triangle from a
 * facing vector, so callers may list corners in either direction around a face.
 */
#include "engine/render/primitive_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace eng {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Collects vertices and triangles; every triangle is ordered so that it is clockwise seen
// from the side of the normal it is meant to face.
struct Builder {
  std::vector<Vec3> pos;
  std::vector<Vec3> nrm;
  std::vector<Vec2> uv;
  std::vector<uint32_t> tri;

  // The three arrays grow in step, so one index addresses position, normal and uv alike. The
  // returned index is what triangle() and quad() expect.
  uint32_t vertex(Vec3 p, Vec3 n, Vec2 t) {
    pos.push_back(p);
    nrm.push_back(n);
    uv.push_back(t);
    return static_cast<uint32_t>(pos.size() - 1);
  }
  // The cross product of two edges tells which way a-b-c faces; if it points away from facing, b
  // and c trade places. For (0,0,0), (1,0,0), (0,1,0) it is (0,0,1), so with facing (0,0,-1) the
  // order becomes a, c, b.
  void triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 facing) {
    Vec3 n = glm::cross(pos[b] - pos[a], pos[c] - pos[a]);
    // n is twice the triangle's area in length, so the limit drops triangles whose edges are
    // around 1e-5 units. Their vertices stay in the arrays.
    if (glm::dot(n, n) < 1e-20f) return;  // degenerate (sphere poles)
    if (glm::dot(n, facing) < 0.0f) std::swap(b, c);
    tri.insert(tri.end(), {a, b, c});
  }
  // A grid quad a-b-c-d in order around its edge.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 facing) {
    // Both halves share the diagonal a-c and are tested on their own, so where two corners meet at
    // a pole one half is dropped and the other is still drawn.
    triangle(a, b, c, facing);
    triangle(a, c, d, facing);
  }
  std::shared_ptr<Mesh> finish(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    m->setVertices(pos);
    m->setNormals(nrm);
    m->setUv(uv);
    m->setTriangles(tri);
    m->recalculateBounds();
    return m;
  }
};

// A ring-and-segment surface of revolution around y: profile(i) gives (radius, y, normal in
// the profile plane as (radial, y)).
struct ProfilePoint {
  float radius;
  float y;
  Vec2 normal;
  float v;
};

// Each profile point becomes a ring of vertices and neighbouring rings are joined by quads. The
// order of the profile matters only for which rings are neighbours, as winding comes from the
// normals.
void revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
  const uint32_t base = static_cast<uint32_t>(b.pos.size());
  // The first and last column lie at the same place but carry u = 0 and u = 1. Sharing one vertex
  // there would run the whole texture backwards across the last segment.
  const int cols = segments + 1;
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / segments;
      float a = u * 2.0f * kPi;
      Vec3 radial(std::sin(a), 0.0f, std::cos(a));
      b.vertex(radial * p.radius + Vec3(0, p.y, 0),
               glm::normalize(radial * p.normal.x + Vec3(0, p.normal.y, 0)), {u, p.v});
    }
  }
  for (size_t r = 0; r + 1 < profile.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      // With 24 segments a ring has 25 vertices, so r = 1, s = 2 gives i0 = 27, i1 = 28 and, one
      // ring further, i3 = 52 and i2 = 53.
      uint32_t i0 = base + static_cast<uint32_t>(r * cols + s);
      uint32_t i1 = i0 + 1, i2 = i0 + cols + 1, i3 = i0 + cols;
      // Left unnormalised because triangle() looks only at the sign of the dot product.
      Vec3 facing = (b.nrm[i0] + b.nrm[i1] + b.nrm[i2] + b.nrm[i3]);
      b.quad(i0, i1, i2, i3, facing);
    }
  }
}

// A fan around a centre vertex. The rim gets vertices of its own, because the side wall at the
// same positions needs radial normals and the edge must stay sharp.
void disc(Builder& b, float radius, float y, float ny, int segments) {
  uint32_t centre = b.vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(b.pos.size());
  for (int s = 0; s <= segments; ++s) {
    float a = static_cast<float>(s) / segments * 2.0f * kPi;
    b.vertex({std::sin(a) * radius, y, std::cos(a) * radius}, {0, ny, 0},
             {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int s = 0; s < segments; ++s) {
    b.triangle(centre, first + s, first + s + 1, {0, ny, 0});
  }
}

}  // namespace

std::shared_ptr<Mesh> PrimitiveMesh::create(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box:
      return box();
    case PrimitiveType::Sphere:
      return sphere();
    case PrimitiveType::Cylinder:
      return cylinder();
    case PrimitiveType::Capsule:
      return capsule();
    case PrimitiveType::Plane:
      return plane();
    case PrimitiveType::Quad:
      return quad();
  }
  // Reached only by a value that matches no enumerator, which then yields a box.
  return box();
}

// Every face has its own four vertices, 24 in all, so that normals stay flat and each face shows
// the full texture.
std::shared_ptr<Mesh> PrimitiveMesh::box(Vec3 size) {
  Builder b;
  Vec3 h = glm::abs(size) * 0.5f;
  // Each face: normal, then two in-plane axes.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    Vec3 n = f[0], u = f[1], v = f[2];
    // The component-wise product picks the half extent along each axis. For size (2, 4, 6), h is
    // (1, 2, 3), and the +x face gets c = (1, 0, 0), du = (0, 0, 3) and dv = (0, 2, 0).
    Vec3 c = n * h;
    Vec3 du = u * h, dv = v * h;
    uint32_t a = b.vertex(c - du - dv, n, {0, 0});
    uint32_t bb = b.vertex(c + du - dv, n, {1, 0});
    uint32_t cc = b.vertex(c + du + dv, n, {1, 1});
    uint32_t d = b.vertex(c - du + dv, n, {0, 1});
    b.quad(a, bb, cc, d, n);
  }
  return b.finish("Box");
}

std::shared_ptr<Mesh> PrimitiveMesh::sphere(float radius, int segments, int rings) {
  // Three segments are the fewest that enclose a volume, and two rings the fewest that leave a
  // ring between the poles.
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  radius = std::abs(radius);
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / rings;  // 0 = bottom pole
    float phi = -0.5f * kPi + t * kPi;
    profile.push_back(
        {radius * std::cos(phi), radius * std::sin(phi), {std::cos(phi), std::sin(phi)}, t});
  }
  // The cosine of a rounded quarter turn is not exactly zero. Forcing the radius to 0 collapses
  // the pole ring to a point, so triangle() reliably drops the empty halves.
  profile.front().radius = 0.0f;
  profile.back().radius = 0.0f;
  Builder b;
  revolve(b, profile, segments);
  return b.finish("Sphere");
}

std::shared_ptr<Mesh> PrimitiveMesh::cylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  radius = std::abs(radius);
  float h = std::abs(height) * 0.5f;
  Builder b;
  revolve(b, {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}}, segments);
  disc(b, radius, h, 1.0f, segments);
  disc(b, radius, -h, -1.0f, segments);
  return b.finish("Cylinder");
}

std::shared_ptr<Mesh> PrimitiveMesh::capsule(float radius, float height, int segments,
                                             int capRings) {
  segments = std::max(3, segments);
  capRings = std::max(1, capRings);
  radius = std::abs(radius);
  // height is the total including both caps and cannot fall below the diameter. The defaults give
  // half = 1 and straight = 0.5; height 0.6 with radius 0.5 gives half = 0.5 and straight = 0, a
  // plain sphere.
  float half = std::max(std::abs(height) * 0.5f, radius);
  float straight = half - radius;  // half-length of the cylindrical part
  std::vector<ProfilePoint> profile;
  // v follows height, not distance along the surface: 0 at the bottom tip, 1 at the top.
  auto vOf = [&](float y) { return (y + half) / (2.0f * half); };
  for (int r = 0; r <= capRings; ++r) {  // bottom hemisphere, pole first
    float phi = -0.5f * kPi + 0.5f * kPi * r / capRings;
    float y = -straight + radius * std::sin(phi);
    profile.push_back({radius * std::cos(phi), y, {std::cos(phi), std::sin(phi)}, vOf(y)});
  }
  // The equator is listed a second time, now at +straight, and the band between the two equator
  // rings is the cylindrical side.
  for (int r = 0; r <= capRings; ++r) {  // top hemisphere, equator first
    float phi = 0.5f * kPi * r / capRings;
    float y = straight + radius * std::sin(phi);
    profile.push_back({radius * std::cos(phi), y, {std::cos(phi), std::sin(phi)}, vOf(y)});
  }
  profile.front().radius = 0.0f;
  profile.back().radius = 0.0f;
  Builder b;
  revolve(b, profile, segments);
  return b.finish("Capsule");
}

std::shared_ptr<Mesh> PrimitiveMesh::plane(float width, float length, int subdivisions) {
  subdivisions = std::max(1, subdivisions);
  Builder b;
  const int n = subdivisions;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
      b.vertex({(u - 0.5f) * width, 0.0f, (v - 0.5f) * length}, {0, 1, 0}, {u, v});
    }
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // Vertices are stored row by row, n + 1 to a row. With n = 10, the cell i = 0, j = 1 has a =
      // 11 and the corners 12, 23 and 22.
      uint32_t a = static_cast<uint32_t>(j * (n + 1) + i);
      b.quad(a, a + 1, a + n + 2, a + n + 1, {0, 1, 0});
    }
  }
  return b.finish("Plane");
}

std::shared_ptr<Mesh> PrimitiveMesh::quad(float width, float height) {
  Builder b;
  float hw = width * 0.5f, hh = height * 0.5f;
  Vec3 n(0, 0, -1);
  uint32_t a = b.vertex({-hw, -hh, 0}, n, {0, 0});
  uint32_t bb = b.vertex({hw, -hh, 0}, n, {1, 0});
  uint32_t c = b.vertex({hw, hh, 0}, n, {1, 1});
  uint32_t d = b.vertex({-hw, hh, 0}, n, {0, 1});
  b.quad(a, bb, c, d, n);
  return b.finish("Quad");
}

}  // namespace eng
