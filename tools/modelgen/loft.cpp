/*
 * Builds surfaces from stacked cross-sections. roundedSection makes one ring of points, and loft
 * joins a list of rings into a skin inside the caller's MeshBuilder. loft first works out a normal
 * for each grid point, then walks the quads asking the material callback about each, and finally
 * closes the ends with flat caps. Grid data is indexed as station * n + ring point, with n taken
 * from the first ring, so the stations must share one ring size.
 */
#include "tools/modelgen/loft.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace modelgen {

namespace {

constexpr double kPi = std::numbers::pi;

Vec3 at(const std::vector<LoftStation>& st, int s, int i) {
  const Vec2 p = st[s].ring[i];
  return {p.x, p.y, st[s].z};
}

}  // namespace

// Each corner turns a quarter circle, from -90 degrees at the bottom right; the straight sides are
// the gaps between one corner's last point and the next one's first. A zero radius still gives
// steps + 1 points, all in one place, so sections with different radii can be lofted together.
// steps divides the angle and must be at least 1.
std::vector<Vec2> roundedSection(double halfWidth, double bottom, double top, double rTop,
                                 double rBottom, int steps) {
  const double h = std::max(top - bottom, 1e-4);
  // The 0.999 leaves a short straight between corners: with halfWidth 1 and height 1, an rTop of
  // 0.8 is cut to 0.4995.
  rTop = std::clamp(rTop, 0.0, std::min(halfWidth, h / 2) * 0.999);
  rBottom = std::clamp(rBottom, 0.0, std::min(halfWidth, h / 2) * 0.999);
  std::vector<Vec2> ring;
  auto corner = [&](Vec2 centre, double r, double from) {
    for (int k = 0; k <= steps; ++k) {
      const double a = from + kPi / 2 * k / steps;
      ring.push_back(centre + r * Vec2(std::cos(a), std::sin(a)));
    }
  };
  corner({halfWidth - rBottom, bottom + rBottom}, rBottom, -kPi / 2);
  corner({halfWidth - rTop, top - rTop}, rTop, 0);
  corner({-halfWidth + rTop, top - rTop}, rTop, kPi / 2);
  corner({-halfWidth + rBottom, bottom + rBottom}, rBottom, kPi);
  return ring;
}

void loft(MeshBuilder& b, const std::vector<LoftStation>& st, const LoftMaterial& material,
          const LoftOptions& o) {
  const int ns = static_cast<int>(st.size());
  if (ns < 2) return;
  const int n = static_cast<int>(st[0].ring.size());
  const int edges = o.closed ? n : n - 1;
  // Centre of each ring, to turn the normals outwards.
  std::vector<Vec2> centre(ns, Vec2(0));
  for (int s = 0; s < ns; ++s) {
    for (const Vec2& p : st[s].ring) centre[s] += p;
    centre[s] /= double(n);
  }
  // Grid normals from central differences around the ring and along z.
  std::vector<Vec3> normal(size_t(ns) * n);
  for (int s = 0; s < ns; ++s) {
    const int s0 = std::max(0, s - 1), s1 = std::min(ns - 1, s + 1);
    for (int i = 0; i < n; ++i) {
      int i0 = i - 1, i1 = i + 1;
      if (o.closed) {
        i0 = (i0 + n) % n;
        i1 %= n;
      } else {
        i0 = std::max(i0, 0);
        i1 = std::min(i1, n - 1);
      }
      const Vec3 around = at(st, s, i1) - at(st, s, i0);
      const Vec3 along = at(st, s1, i) - at(st, s0, i);
      // On an anticlockwise ring this already points outwards: at the right-hand side around is +y
      // and along is +z, which gives +x. The sign test below handles clockwise rings and linings.
      Vec3 nv = glm::cross(around, along);
      const Vec2 out2 = st[s].ring[i] - centre[s];
      const Vec3 out(out2.x, out2.y, 0);
      // Neighbours that coincide, as inside a corner of zero radius, give no usable cross product,
      // so the direction from the ring's centre stands in.
      if (glm::dot(nv, nv) < 1e-18) nv = out;
      if ((glm::dot(nv, out) < 0) != o.inward) nv = -nv;
      normal[size_t(s) * n + i] = glm::dot(nv, nv) > 1e-18 ? glm::normalize(nv) : Vec3(0, 1, 0);
    }
  }
  // uv: distance around the ring (from the first station's ring) and z.
  std::vector<double> around(n, 0.0);
  for (int i = 1; i < n; ++i)
    around[i] = around[i - 1] + glm::length(st[0].ring[i] - st[0].ring[i - 1]);
  // One vertex per grid point and material.
  std::map<std::string, std::map<int, uint32_t>> index;
  // Vertex numbers count within one material's surface, so a grid point on a border between
  // materials is added once to each. The builder must already be set to mat, because b.vertex adds
  // to the current surface.
  auto vertexOf = [&](const std::string& mat, int s, int i) {
    auto& m = index[mat];
    const int key = s * n + i;
    auto it = m.find(key);
    if (it != m.end()) return it->second;
    const uint32_t v =
        b.vertex(at(st, s, i), normal[size_t(key)], Vec2(around[i], st[s].z) * o.uvPerMetre);
    m[key] = v;
    return v;
  };
  for (int s = 0; s + 1 < ns; ++s) {
    for (int e = 0; e < edges; ++e) {
      const std::string mat = material(e, s);
      if (mat.empty()) continue;
      b.material(mat);
      const int e1 = (e + 1) % n;
      const uint32_t a = vertexOf(mat, s, e), c = vertexOf(mat, s, e1),
                     d = vertexOf(mat, s + 1, e1), f = vertexOf(mat, s + 1, e);
      // Each triangle faces the way its corners' normals do (so the two always agree, even
      // where a section narrows to nothing, as at the foot of a windscreen).
      const Vec3 na = normal[size_t(s * n + e)], nc = normal[size_t(s * n + e1)],
                 nd = normal[size_t((s + 1) * n + e1)], nf = normal[size_t((s + 1) * n + e)];
      b.triangle(a, c, d, na + nc + nd);
      b.triangle(a, d, f, na + nd + nf);
    }
  }
  // Flat caps: fans from the ring's centre.
  auto cap = [&](int s, const std::string& mat, double facing) {
    if (mat.empty()) return;
    b.material(mat);
    // Caps use fresh vertices with a flat normal, which keeps the rim sharp against the smooth
    // skin.
    const Vec3 nrm(0, 0, facing);
    const uint32_t mid = b.vertex(Vec3(centre[s].x, centre[s].y, st[s].z), nrm,
                                  Vec2(centre[s].x, centre[s].y) * o.uvPerMetre);
    std::vector<uint32_t> ring;
    for (int i = 0; i < n; ++i)
      ring.push_back(b.vertex(at(st, s, i), nrm, st[s].ring[i] * o.uvPerMetre));
    for (int e = 0; e < edges; ++e) b.triangle(mid, ring[e], ring[(e + 1) % n], nrm);
  };
  cap(ns - 1, o.capFront, 1);
  cap(0, o.capRear, -1);
}

}  // namespace modelgen
