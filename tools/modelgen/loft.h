#pragma once
// Lofted surfaces: cross-sections (rings of points in x, y) stacked along z and joined by
// quads. Vehicle bodies are built this way: a rounded section per station whose height,
// width and bottom follow the body's side profile, so that bonnets, roofs and wheel arches
// come out of a few profile functions.
#include <functional>
#include <string>
#include <vector>

#include "tools/modelgen/mesh_builder.h"

namespace modelgen {

struct LoftStation {
  double z = 0;
  std::vector<Vec2> ring;  // the same number of points at every station
};

// Material of the quad between ring points `edge` and `edge + 1` and stations `interval` and
// `interval + 1`; an empty name leaves that quad out.
using LoftMaterial = std::function<std::string(int edge, int interval)>;

struct LoftOptions {
  bool closed = true;       // the ring's last point joins its first
  std::string capFront;     // material of a flat cap on the last (front-most) station, or none
  std::string capRear;      // the same on the first station
  double uvPerMetre = 1.0;  // uv: metres around the ring and along z
  bool inward = false;      // the surface faces the ring's centre (a lining seen from inside)
};

// Joins the stations (ordered by increasing z) into a surface whose normals point away from
// the ring's centre; normals are smooth across the surface (from its grid), as a painted body
// is.
void loft(MeshBuilder& b, const std::vector<LoftStation>& stations, const LoftMaterial& material,
          const LoftOptions& options);

// A rounded rectangle x in [-halfWidth, halfWidth], y in [bottom, top], corner radii `rTop`,
// `rBottom`, each corner drawn with `steps` segments: 4·(steps + 1) points, anticlockwise seen
// from +z, starting at the bottom right corner's lower end.
std::vector<Vec2> roundedSection(double halfWidth, double bottom, double top, double rTop,
                                 double rBottom, int steps);

}  // namespace modelgen
