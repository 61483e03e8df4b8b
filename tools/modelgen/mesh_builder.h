#pragma once
// Builds triangle meshes for the model tool in the game's own axes (x right, y up, z forward,
// left-handed). Every triangle is ordered so that the cross product of its first two edges
// points to the side it faces, as the engine's primitives are; the glTF writer converts to
// glTF's right-handed axes. A mesh holds one surface per material.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string>
#include <vector>

namespace modelgen {

using Vec2 = glm::dvec2;
using Vec3 = glm::dvec3;

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct Surface {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

// One mesh: surfaces keyed by material name, kept in name order so output is stable.
struct MeshData {
  std::map<std::string, Surface> surfaces;
  bool empty() const;
  size_t triangleCount() const;
};

// A rectangle in a panel's own (u, v) plane, metres.
struct Rect {
  double u0, v0, u1, v1;
  bool contains(double u, double v) const { return u > u0 && u < u1 && v > v0 && v < v1; }
};

// Texture coordinates of a panel point (u, v): (u·scale.x + offset.x, v·scale.y + offset.y).
struct UvMap {
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};
  Vec2 at(double u, double v) const { return {u * scale.x + offset.x, v * scale.y + offset.y}; }
  // Maps `r` onto the whole image (glTF images run from the top, so v is flipped).
  static UvMap spanning(Rect r);
};

// A panel's placement: point (u, v) lies at origin + u·a + v·b; its face looks along n.
struct PanelFrame {
  Vec3 origin, a, b, n;
  Vec3 at(double u, double v, double depth = 0) const { return origin + a * u + b * v - n * depth; }
};

// A wheel arch cut into the bottom of a panel: circle centre (u, v) and radius.
struct Arch {
  double u, v, radius;
};

// Materials of a slab: its face, its back (inside the vehicle or building) and the reveals of
// its openings and edges.
struct SlabMaterials {
  std::string front, back, reveal;
};

class MeshBuilder {
 public:
  // Later shapes go into the surface of this material.
  void material(const std::string& name);

  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv);
  // Keeps the triangle facing `facing` (swaps two corners if needed); drops degenerate ones.
  void triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 facing);
  // A flat quad given in order around its edge, facing `n`; uv from `uv0` … `uv3`.
  void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n, Vec2 uv0, Vec2 uv1, Vec2 uv2, Vec2 uv3);
  // A flat quad whose uv are its own coordinates in metres times `uvPerMetre`.
  void quadMetric(Vec3 origin, Vec3 u, Vec3 v, Vec3 n, double uvPerMetre = 1.0);

  // Axis-aligned box; each face's uv spans 0 … 1.
  void box(Vec3 centre, Vec3 size);
  // Box with rounded edges of radius `r` (cut at most to half the smallest side), `steps`
  // segments per rounded edge; uv are metres along each face times `uvPerMetre`.
  void roundedBox(Vec3 centre, Vec3 size, double r, int steps = 3, double uvPerMetre = 1.0);
  // Closed cylinder along `axis` (unit), centred on `centre`.
  void cylinder(Vec3 centre, Vec3 axis, double radius, double length, int segments,
                bool caps = true);
  // Ring of revolution about `axis`: profile points (radius, offset along the axis) joined in
  // order; normals from the profile. Used for tyres, rims, steering wheels and lamps.
  void lathe(Vec3 centre, Vec3 axis, const std::vector<Vec2>& profile, int segments,
             bool smooth = true);
  // Torus about `axis`.
  void torus(Vec3 centre, Vec3 axis, double major, double minor, int segments, int sides);
  // A slab spanning `outline` in a panel frame, `thickness` deep behind its face, with
  // rectangular openings `holes` (their reveals are drawn; an opening may reach the outline's
  // edge, as a door does). The faces are cut into cells no longer than `cell` so that they can
  // be dented; the back face shares the front's uv.
  void slabWithHoles(const PanelFrame& f, Rect outline, const std::vector<Rect>& holes,
                     double thickness, double cell, const SlabMaterials& m, const UvMap& uv);
  // A strip of slab from its top edge `vTop` down to `vBottom`, over u0 … u1, whose bottom edge
  // rises over the wheel arches; the arch edges get an underside (the arch liner).
  void archedStrip(const PanelFrame& f, double u0, double u1, double vBottom, double vTop,
                   const std::vector<Arch>& arches, double thickness, double cell,
                   const SlabMaterials& m, const UvMap& uv);
  // Adds every surface of `d` with its vertices transformed by `m` (a rigid or uniformly
  // scaled transform).
  void append(const MeshData& d, const glm::dmat4& m);
  MeshData take();

 private:
  Surface& current();
  std::map<std::string, Surface> surfaces_;
  std::string material_ = "default";
};

// Orthonormal pair perpendicular to a unit axis.
void basisFor(Vec3 axis, Vec3& u, Vec3& v);

}  // namespace modelgen
