/*
 * Collects triangles into one surface per material and offers shapes built on top of that. The
 * current material name picks the surface that vertex and triangle work on, and vertex numbers
 * count within that surface, so a shape must not change material between adding vertices and
 * joining them. The larger shapes all end in triangle, which drops slivers and fixes the winding,
 * so they need not order their corners with care. append copies finished meshes in under a
 * transform, and take hands the result over and leaves the builder without surfaces.
 */
#include "tools/modelgen/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace modelgen {

namespace {

constexpr double kPi = std::numbers::pi;

// Sorted, de-duplicated break points over [lo, hi] with extra points so that no gap exceeds
// `cell`.
std::vector<double> breaks(std::vector<double> cuts, double lo, double hi, double cell) {
  // The ends count as cuts too, so the result starts at lo. For example, the range 0 to 1 with a
  // cut at 0.5 and a cell of 0.4 gives 0, 0.25, 0.5, 0.75, 1. lo must not exceed hi, and cell must
  // be positive.
  cuts.push_back(lo);
  cuts.push_back(hi);
  std::vector<double> in;
  for (double c : cuts)
    if (c >= lo - 1e-9 && c <= hi + 1e-9) in.push_back(std::clamp(c, lo, hi));
  std::sort(in.begin(), in.end());
  // Cuts closer than 1e-6 become one, which avoids columns too thin to give usable triangles.
  std::vector<double> out;
  for (double c : in)
    if (out.empty() || c - out.back() > 1e-6) out.push_back(c);
  std::vector<double> fine;
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    const double gap = out[i + 1] - out[i];
    // The small subtraction stops rounding from splitting a gap that is just one cell wide.
    const int n = std::max(1, static_cast<int>(std::ceil(gap / cell - 1e-9)));
    for (int k = 0; k < n; ++k) fine.push_back(out[i] + gap * k / n);
  }
  // The loop adds only the start of each gap, so the final point is still due.
  fine.push_back(out.back());
  return fine;
}

}  // namespace

// Vertices alone do not count: a surface with no indices draws nothing.
bool MeshData::empty() const {
  for (const auto& [name, s] : surfaces)
    if (!s.indices.empty()) return false;
  return true;
}

size_t MeshData::triangleCount() const {
  size_t n = 0;
  for (const auto& [name, s] : surfaces) n += s.indices.size() / 3;
  return n;
}

UvMap UvMap::spanning(Rect r) {
  UvMap m;
  // The negative v scale turns the image upright, as its rows run downwards. For v0 = 1 and v1 = 3
  // the scale is -0.5 and the offset 1.5, so v = 3 gives 0 and v = 1 gives 1. The rectangle must
  // have a width and a height, since both are divisors.
  m.scale = {1.0 / (r.u1 - r.u0), -1.0 / (r.v1 - r.v0)};
  // u0 maps to 0; v1 (the top) maps to 0 and v0 to 1.
  m.offset = {-r.u0 * m.scale.x, r.v1 / (r.v1 - r.v0)};
  return m;
}

// Gives two unit vectors square to axis, with u x v = axis. The axis must have unit length. The
// helper changes to x when the axis is nearly vertical, because a cross product with an almost
// parallel vector would be close to zero.
void basisFor(Vec3 axis, Vec3& u, Vec3& v) {
  const Vec3 helper = std::abs(axis.y) < 0.9 ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  u = glm::normalize(glm::cross(helper, axis));
  v = glm::cross(axis, u);
}

void MeshBuilder::material(const std::string& name) {
  material_ = name;
}

// The surface is created on first use, so naming a material and adding nothing leaves no entry.
Surface& MeshBuilder::current() {
  return surfaces_[material_];
}

uint32_t MeshBuilder::vertex(Vec3 p, Vec3 n, Vec2 uv) {
  Surface& s = current();
  s.vertices.push_back({p, n, uv});
  return static_cast<uint32_t>(s.vertices.size() - 1);
}

// The corners may come in either order: they are swapped where needed so that the triangle runs
// anticlockwise seen from the side facing points to. Only the direction of facing matters, not its
// length. The stored vertex normals are left alone.
void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 facing) {
  Surface& s = current();
  const Vec3 n = glm::cross(s.vertices[b].position - s.vertices[a].position,
                            s.vertices[c].position - s.vertices[a].position);
  // The cross product is twice the area long, so this drops triangles under about 5e-9 in area.
  // Shapes that collapse to a point or an edge rely on it.
  if (glm::dot(n, n) < 1e-16) return;
  if (glm::dot(n, facing) < 0) std::swap(b, c);
  s.indices.insert(s.indices.end(), {a, b, c});
}

// The corners go around the outline, and the split runs from p0 to p2. Each quad has its own four
// vertices, so neighbouring quads keep a hard edge.
void MeshBuilder::quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n, Vec2 uv0, Vec2 uv1, Vec2 uv2,
                       Vec2 uv3) {
  const uint32_t a = vertex(p0, n, uv0), b = vertex(p1, n, uv1), c = vertex(p2, n, uv2),
                 d = vertex(p3, n, uv3);
  triangle(a, b, c, n);
  triangle(a, c, d, n);
}

void MeshBuilder::quadMetric(Vec3 origin, Vec3 u, Vec3 v, Vec3 n, double uvPerMetre) {
  // A quad 2 long and 1 high at 0.5 per metre covers uv 1 by 0.5, with v = 0 along the edge at
  // origin + v.
  const double lu = glm::length(u) * uvPerMetre, lv = glm::length(v) * uvPerMetre;
  quad(origin, origin + u, origin + u + v, origin + v, n, {0, lv}, {lu, lv}, {lu, 0}, {0, 0});
}

void MeshBuilder::box(Vec3 centre, Vec3 size) {
  const Vec3 h = glm::abs(size) * 0.5;
  // Each row holds a face's normal and its two in-plane directions. For the +x row, z x y points
  // to -x, so triangle swaps the corners.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    const Vec3 c = centre + f[0] * h, du = f[1] * h, dv = f[2] * h;
    quad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, f[0], {0, 1}, {1, 1}, {1, 0}, {0, 0});
  }
}

void MeshBuilder::roundedBox(Vec3 centre, Vec3 size, double r, int steps, double uvPerMetre) {
  const Vec3 h = glm::abs(size) * 0.5;
  // Staying just under the smallest half size keeps the inner box from turning inside out.
  r = std::clamp(r, 0.0, std::min({h.x, h.y, h.z}) * 0.999);
  steps = std::max(1, steps);
  // The solid is this smaller box grown by r in all directions: each point of the sharp box's face
  // is clamped to it, then pushed out by r along the difference.
  const Vec3 inner = h - Vec3(r);
  // Grid coordinates along one axis: the flat part plus `steps` points in each rounded band,
  // spaced by angle so that the arc is even.
  auto axisCoords = [&](double in) {
    std::vector<double> c;
    for (int k = steps; k >= 1; --k) c.push_back(-in - r * std::sin(kPi / 2 * k / steps));
    c.push_back(-in);
    // Without a flat part, -in and in are the same place and one column is enough.
    if (in > 1e-9) c.push_back(in);
    for (int k = 1; k <= steps; ++k) c.push_back(in + r * std::sin(kPi / 2 * k / steps));
    return c;
  };
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    const Vec3 n = f[0], au = f[1], av = f[2];
    // The dot product with the absolute axis picks out the half size along that axis.
    const double hu = glm::dot(glm::abs(au), h), hv = glm::dot(glm::abs(av), h);
    const double iu = glm::dot(glm::abs(au), inner), iv = glm::dot(glm::abs(av), inner);
    const double hn = glm::dot(glm::abs(n), h);
    const std::vector<double> us = axisCoords(iu), vs = axisCoords(iv);
    const uint32_t base = static_cast<uint32_t>(current().vertices.size());
    for (double v : vs) {
      for (double u : us) {
        const Vec3 p = n * hn + au * u + av * v;  // on the sharp box's face
        const Vec3 q = glm::clamp(p, -inner, inner);
        Vec3 d = p - q;
        const double len = glm::length(d);
        // Over the flat part, the difference is just the face normal. With r = 0 there is no
        // difference at all, so n stands in and the result is a sharp box. At a shared edge both
        // faces arrive at the same position and normal, so no crease shows although their vertices
        // are separate.
        const Vec3 dir = len > 1e-12 ? d / len : n;
        const Vec3 pos = q + dir * r;
        vertex(centre + pos, dir, Vec2(u + hu, hv - v) * uvPerMetre);
      }
    }
    const uint32_t cols = static_cast<uint32_t>(us.size());
    for (uint32_t j = 0; j + 1 < vs.size(); ++j) {
      for (uint32_t i = 0; i + 1 < cols; ++i) {
        const uint32_t a = base + j * cols + i;
        triangle(a, a + 1, a + cols + 1, n);
        triangle(a, a + cols + 1, a + cols, n);
      }
    }
  }
}

// Turns a profile of (distance from axis, height along axis) points around the axis, which must
// have unit length. Each profile segment gets two rings of its own, so its normals can differ from
// the next segment's at the shared point; smooth averages them there instead. A point on the axis
// gives a ring of zero size, and triangle drops the empty halves.
void MeshBuilder::lathe(Vec3 centre, Vec3 axis, const std::vector<Vec2>& profile, int segments,
                        bool smooth) {
  if (profile.size() < 2) return;
  Vec3 eu, ev;
  basisFor(axis, eu, ev);
  segments = std::max(3, segments);
  // Profile normals in (radial, axial): perpendicular to each segment, pointing away from the
  // axis side the profile winds around (outward for a profile walked with the solid on its
  // left).
  auto segNormal = [&](size_t i) {
    const Vec2 d = profile[i + 1] - profile[i];
    // A segment going straight up, (0, 1), gives (1, 0), which points away from the axis.
    Vec2 nrm(d.y, -d.x);
    const double l = glm::length(nrm);
    return l > 1e-12 ? nrm / l : Vec2(1, 0);
  };
  auto emitRing = [&](Vec2 p, Vec2 nrm, double v) {
    const uint32_t first = static_cast<uint32_t>(current().vertices.size());
    // The last vertex repeats the first position so that u can reach 1 at the seam instead of
    // running back to 0.
    for (int s = 0; s <= segments; ++s) {
      const double a = 2 * kPi * s / segments;
      const Vec3 radial = eu * std::cos(a) + ev * std::sin(a);
      vertex(centre + radial * p.x + axis * p.y, glm::normalize(radial * nrm.x + axis * nrm.y),
             {static_cast<double>(s) / segments, v});
    }
    return first;
  };
  auto join = [&](uint32_t r0, uint32_t r1) {
    for (int s = 0; s < segments; ++s) {
      const Surface& sf = current();
      const uint32_t a = r0 + s, b = r0 + s + 1, c = r1 + s + 1, d = r1 + s;
      const Vec3 facing = sf.vertices[a].normal + sf.vertices[b].normal + sf.vertices[c].normal +
                          sf.vertices[d].normal;
      triangle(a, b, c, facing);
      triangle(a, c, d, facing);
    }
  };
  const size_t n = profile.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    Vec2 n0 = segNormal(i), n1 = n0;
    if (smooth) {
      // Only inner points are averaged; the two ends of the profile keep their own segment's
      // normal.
      if (i > 0) n0 = glm::normalize(n0 + segNormal(i - 1));
      if (i + 2 < n) n1 = glm::normalize(n1 + segNormal(i + 1));
    }
    const double v0 = static_cast<double>(i) / (n - 1), v1 = static_cast<double>(i + 1) / (n - 1);
    join(emitRing(profile[i], n0, v0), emitRing(profile[i + 1], n1, v1));
  }
}

void MeshBuilder::cylinder(Vec3 centre, Vec3 axis, double radius, double length, int segments,
                           bool caps) {
  const double h = length / 2;
  // Walked from the bottom up, so the solid is on the left and the normals point outwards. The
  // caps are the segments from and to the axis, and flat shading keeps the rims sharp.
  std::vector<Vec2> profile;
  if (caps) profile.push_back({0, -h});
  profile.push_back({radius, -h});
  profile.push_back({radius, h});
  if (caps) profile.push_back({0, h});
  lathe(centre, axis, profile, segments, false);
}

void MeshBuilder::torus(Vec3 centre, Vec3 axis, double major, double minor, int segments,
                        int sides) {
  std::vector<Vec2> profile;
  // sides + 1 points bring the circle back to its start and close the tube.
  for (int k = 0; k <= sides; ++k) {
    const double a = 2 * kPi * k / sides;
    profile.push_back({major + minor * std::cos(a), minor * std::sin(a)});
  }
  lathe(centre, axis, profile, segments, true);
}

void MeshBuilder::slabWithHoles(const PanelFrame& f, Rect outline, const std::vector<Rect>& holes,
                                double thickness, double cell, const SlabMaterials& m,
                                const UvMap& uv) {
  // Every hole edge becomes a grid line, so a cell lies either wholly inside a hole or wholly
  // outside it, and testing its middle is enough. The slab's outer rim gets no faces here.
  std::vector<double> cu, cv;
  for (const Rect& h : holes) {
    cu.insert(cu.end(), {h.u0, h.u1});
    cv.insert(cv.end(), {h.v0, h.v1});
  }
  const std::vector<double> us = breaks(cu, outline.u0, outline.u1, cell);
  const std::vector<double> vs = breaks(cv, outline.v0, outline.v1, cell);
  auto solid = [&](double u, double v) {
    for (const Rect& h : holes)
      if (h.contains(u, v)) return false;
    return true;
  };
  // Front and back faces, cell by cell.
  for (int side = 0; side < 2; ++side) {
    material(side == 0 ? m.front : m.back);
    const double depth = side == 0 ? 0 : thickness;
    const Vec3 n = side == 0 ? f.n : -f.n;
    for (size_t j = 0; j + 1 < vs.size(); ++j) {
      for (size_t i = 0; i + 1 < us.size(); ++i) {
        const double u0 = us[i], u1 = us[i + 1], v0 = vs[j], v1 = vs[j + 1];
        if (!solid((u0 + u1) / 2, (v0 + v1) / 2)) continue;
        quad(f.at(u0, v0, depth), f.at(u1, v0, depth), f.at(u1, v1, depth), f.at(u0, v1, depth), n,
             uv.at(u0, v0), uv.at(u1, v0), uv.at(u1, v1), uv.at(u0, v1));
      }
    }
  }
  // Reveals: the slab's cut faces inside each opening, except where the opening runs out of
  // the outline.
  material(m.reveal);
  for (const Rect& h : holes) {
    struct Edge {
      Vec2 p0, p1;
      Vec3 facing;
      bool onOutline;
    };
    const Edge edges[4] = {
        {{h.u0, h.v0}, {h.u0, h.v1}, f.a, h.u0 <= outline.u0 + 1e-6},
        {{h.u1, h.v0}, {h.u1, h.v1}, -f.a, h.u1 >= outline.u1 - 1e-6},
        {{h.u0, h.v0}, {h.u1, h.v0}, f.b, h.v0 <= outline.v0 + 1e-6},
        {{h.u0, h.v1}, {h.u1, h.v1}, -f.b, h.v1 >= outline.v1 - 1e-6},
    };
    for (const Edge& e : edges) {
      // A door opening that reaches the bottom of the outline, for example, gets no sill.
      if (e.onOutline) continue;
      const Vec3 a0 = f.at(e.p0.x, e.p0.y), a1 = f.at(e.p1.x, e.p1.y);
      const Vec3 b0 = f.at(e.p0.x, e.p0.y, thickness), b1 = f.at(e.p1.x, e.p1.y, thickness);
      const double len = glm::length(a1 - a0);
      quad(a0, a1, b1, b0, e.facing, {0, 0}, {len, 0}, {len, thickness}, {0, thickness});
    }
  }
}

void MeshBuilder::archedStrip(const PanelFrame& f, double u0, double u1, double vBottom,
                              double vTop, const std::vector<Arch>& arches, double thickness,
                              double cell, const SlabMaterials& m, const UvMap& uv) {
  // Finer steps across the arches so that they read as round.
  std::vector<double> cuts;
  for (const Arch& a : arches) {
    const int n = 16;
    // These 17 cuts include both ends of the arch: for a centre at 2 and a radius of 0.5 they run
    // from 1.5 to 2.5 in steps of 0.0625. breaks drops those beyond the strip.
    for (int k = 0; k <= n; ++k) cuts.push_back(a.u - a.radius + 2 * a.radius * k / n);
  }
  const std::vector<double> us = breaks(cuts, u0, u1, cell);
  auto bottomAt = [&](double u) {
    double v = vBottom;
    for (const Arch& a : arches) {
      const double d = u - a.u;
      // With the centre at v = 0.5 and a radius of 0.5, a point 0.3 to the side gives 0.5 + 0.4 =
      // 0.9. Where arches overlap, the higher one wins.
      if (std::abs(d) < a.radius) v = std::max(v, a.v + std::sqrt(a.radius * a.radius - d * d));
    }
    return std::min(v, vTop);
  };
  // The row count is the same in every column so that neighbouring quads meet; over an arch the
  // rows are squeezed instead. Four rows of 0.5 become 0.25 high where the bottom rises halfway.
  const int rows = std::max(1, static_cast<int>(std::ceil((vTop - vBottom) / cell)));
  for (int side = 0; side < 2; ++side) {
    material(side == 0 ? m.front : m.back);
    const double depth = side == 0 ? 0 : thickness;
    const Vec3 n = side == 0 ? f.n : -f.n;
    for (size_t i = 0; i + 1 < us.size(); ++i) {
      const double ua = us[i], ub = us[i + 1];
      const double ba = bottomAt(ua), bb = bottomAt(ub);
      for (int r = 0; r < rows; ++r) {
        const double ta = static_cast<double>(r) / rows, tb = static_cast<double>(r + 1) / rows;
        const double va0 = ba + (vTop - ba) * ta, va1 = ba + (vTop - ba) * tb;
        const double vb0 = bb + (vTop - bb) * ta, vb1 = bb + (vTop - bb) * tb;
        if (va1 - va0 < 1e-6 && vb1 - vb0 < 1e-6) continue;
        quad(f.at(ua, va0, depth), f.at(ub, vb0, depth), f.at(ub, vb1, depth), f.at(ua, va1, depth),
             n, uv.at(ua, va0), uv.at(ub, vb0), uv.at(ub, vb1), uv.at(ua, va1));
      }
    }
  }
  // Underside along the bottom edge (inside the arches it is the liner).
  material(m.reveal);
  for (size_t i = 0; i + 1 < us.size(); ++i) {
    const double ua = us[i], ub = us[i + 1];
    const double ba = bottomAt(ua), bb = bottomAt(ub);
    // Where an arch reaches the top on both sides of a column there is no solid left to line.
    if (ba >= vTop - 1e-6 && bb >= vTop - 1e-6) continue;
    const Vec3 p0 = f.at(ua, ba), p1 = f.at(ub, bb);
    // Away from the solid, which lies above the edge.
    Vec3 facing = glm::cross(f.n, p1 - p0);
    if (glm::dot(facing, f.b) > 0) facing = -facing;
    const Vec3 nrm = glm::normalize(facing);
    quad(p0, p1, f.at(ub, bb, thickness), f.at(ua, ba, thickness), nrm, {ua, 0}, {ub, 0},
         {ub, thickness}, {ua, thickness});
  }
}

void MeshBuilder::append(const MeshData& d, const glm::dmat4& m) {
  // The inverse transpose keeps normals square to their surfaces under uneven scaling. The upper 3
  // x 3 part of m must be invertible.
  const glm::dmat3 normalMatrix = glm::transpose(glm::inverse(glm::dmat3(m)));
  const std::string keep = material_;
  for (const auto& [name, s] : d.surfaces) {
    material(name);
    Surface& dst = current();
    // Incoming indices start at 0, while this surface may already hold vertices, so they are
    // shifted by its size. Surfaces with the same material name are merged.
    const uint32_t base = static_cast<uint32_t>(dst.vertices.size());
    for (const Vertex& v : s.vertices)
      dst.vertices.push_back(
          {Vec3(m * glm::dvec4(v.position, 1.0)), glm::normalize(normalMatrix * v.normal), v.uv});
    for (uint32_t i : s.indices) dst.indices.push_back(base + i);
  }
  material(keep);
}

// Surfaces without triangles are left out. The current material name stays set, but vertex numbers
// obtained earlier no longer apply.
MeshData MeshBuilder::take() {
  MeshData d;
  for (auto& [name, s] : surfaces_)
    if (!s.indices.empty()) d.surfaces[name] = std::move(s);
  surfaces_.clear();
  return d;
}

}  // namespace modelgen
