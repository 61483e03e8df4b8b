#include "tools/modelgen/car_models.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>
#include <numbers>

#include "tools/modelgen/loft.h"
#include "tools/modelgen/materials.h"

namespace modelgen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kCorner = 2;  // segments per rounded corner of a body section

// A car's lines, metres, origin on the ground midway between the axles, front along +z.
struct CarSpec {
  std::string name;
  double length = 4.3, width = 1.8;
  double frontAxle = 1.3, rearAxle = -1.3;
  double track = 1.55;  // between the wheel centres
  double wheelRadius = 0.32, tyreWidth = 0.2, rimRadius = 0.2;
  double sill = 0.3;  // underside of the body
  // The lower body's top line (z, y) from the nose to the tail.
  std::vector<Vec2> top;
  double belt = 0.9;  // where the glasshouse stands on the lower body
  double roof = 1.45;
  // The glasshouse along z: the windscreen rises from `screenBase` to `screenTop`, the roof
  // runs to `roofEnd`, the rear window falls to `rearBase`.
  double screenBase = 0.8, screenTop = 0.0, roofEnd = -0.9, rearBase = -1.5;
  double bPillar = -0.3;        // z of the centre pillar
  double sideGlassRear = -1.0;  // the side glass ends here (a rear pillar or panel behind)
  double tumblehome = 0.14;     // how far the glasshouse sides lean in at the roof
  bool rearWindow = true;       // false: the back is a panel (van doors) with dark windows
  bool rearSeats = true;
  bool steeringWheel = false;  // a wheel node for cars a player drives
  double tailLampY = 0;        // height of the tail lamps; 0: just under the rear's top line
  const char* paint = "#b3262a";
};

// Piecewise linear through (z, y) points ordered by falling z.
double lineAt(const std::vector<Vec2>& pts, double z) {
  if (z >= pts.front().x) return pts.front().y;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vec2 a = pts[i], b = pts[i + 1];
    if (z <= a.x && z >= b.x) return a.y + (b.y - a.y) * (a.x - z) / std::max(a.x - b.x, 1e-9);
  }
  return pts.back().y;
}

double smooth01(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

struct Body {
  const CarSpec& s;
  double front() const { return s.length / 2; }
  double rear() const { return -s.length / 2; }
  double archRadius() const { return s.wheelRadius + 0.06; }
  // Half the width: the corners are rounded in plan over the last 0.45 m.
  double halfWidth(double z) const {
    const double d = std::max(0.0, std::abs(z) - (s.length / 2 - 0.45)) / 0.45;
    return s.width / 2 - 0.09 * d * d;
  }
  double top(double z) const { return lineAt(s.top, z); }
  double bottom(double z) const {
    double b = s.sill;
    // The nose and tail tuck under.
    b += 0.08 * smooth01((z - (front() - 0.25)) / 0.25);
    b += 0.08 * smooth01(((rear() + 0.25) - z) / 0.25);
    for (double axle : {s.frontAxle, s.rearAxle}) {
      const double dz = z - axle, r = archRadius();
      if (std::abs(dz) < r) b = std::max(b, s.wheelRadius + std::sqrt(r * r - dz * dz));
    }
    return std::min(b, top(z) - 0.05);
  }
  // Half width of the glasshouse at its base (on the flat of the lower body's top).
  double glassBase(double z) const { return halfWidth(z) - 0.1; }
  double roofAt(double z) const {
    if (z >= s.screenBase || z <= s.rearBase) return s.belt;
    if (z > s.screenTop)
      return s.belt + (s.roof - s.belt) * (s.screenBase - z) / (s.screenBase - s.screenTop);
    if (z < s.roofEnd) {
      const double rearTop = s.belt;
      return rearTop + (s.roof - rearTop) * (z - s.rearBase) / (s.roofEnd - s.rearBase);
    }
    // A slight crown along the roof.
    const double mid = (s.screenTop + s.roofEnd) / 2, half = (s.screenTop - s.roofEnd) / 2;
    const double t = (z - mid) / std::max(half, 1e-6);
    return s.roof - 0.025 * t * t;
  }
};

// Break points from `lo` to `hi` no further apart than `step`, through every `keys` point.
std::vector<double> stations(double lo, double hi, double step, std::vector<double> keys) {
  keys.push_back(lo);
  keys.push_back(hi);
  std::vector<double> in;
  for (double k : keys)
    if (k >= lo - 1e-9 && k <= hi + 1e-9) in.push_back(std::clamp(k, lo, hi));
  std::sort(in.begin(), in.end());
  std::vector<double> out;
  for (size_t i = 0; i + 1 < in.size(); ++i) {
    const double gap = in[i + 1] - in[i];
    if (gap < 1e-6) continue;
    const int n = std::max(1, int(std::ceil(gap / step - 1e-9)));
    for (int k = 0; k < n; ++k) out.push_back(in[i] + gap * k / n);
  }
  out.push_back(in.back());
  return out;
}

// The lower body: a rounded section per station over the side profile, wheel arches cut by
// raising the section's bottom over each wheel.
void lowerBody(MeshBuilder& b, const Body& body) {
  const CarSpec& s = body.s;
  std::vector<double> keys;
  for (const Vec2& p : s.top) keys.push_back(p.x);
  const double r = body.archRadius();
  for (double axle : {s.frontAxle, s.rearAxle}) {
    const double dy = s.sill - s.wheelRadius;
    const double reach = std::sqrt(std::max(0.0, r * r - dy * dy));
    keys.insert(keys.end(), {axle - reach, axle + reach});
    for (int k = -4; k <= 4; ++k) keys.push_back(axle + reach * k / 4.0);
  }
  keys.insert(keys.end(), {s.screenBase, s.rearBase, body.front() - 0.25, body.rear() + 0.25});
  std::vector<LoftStation> st;
  for (double z : stations(body.rear(), body.front(), 0.3, keys))
    st.push_back(
        {z, roundedSection(body.halfWidth(z), body.bottom(z), body.top(z), 0.1, 0.05, kCorner)});
  const int topEdge = 2 * (kCorner + 1) - 1, bottomEdge = 4 * (kCorner + 1) - 1;
  auto material = [&](int e, int i) -> std::string {
    const double z = (st[i].z + st[i + 1].z) / 2;
    if (e == bottomEdge) return "Trim";
    // Inside the glasshouse the top is the cabin floor seen through the glass: dark trim
    // (the shell keeps to paint, plates and trim, so a paint is easy to swap).
    if (e == topEdge && z < s.screenBase && z > s.rearBase) return "Trim";
    return "Paint";
  };
  loft(b, st, material, {true, "Paint", "Paint"});
}

// The glasshouse: an open section from the right sill over the roof to the left sill, glass
// in the window openings and painted pillars and roof; a dark lining inside it.
void glasshouse(MeshBuilder& shell, MeshBuilder& glass, MeshBuilder& inside, const Body& body) {
  const CarSpec& s = body.s;
  const double fullHeight = s.roof - s.belt;
  auto section = [&](double z, double inset) {
    const double h = std::max(body.roofAt(z) - s.belt, 0.0);
    const double hwB = body.glassBase(z) - inset;
    const double hwT = hwB - s.tumblehome * (h / fullHeight);
    const double rc = std::min(0.1, h * 0.45);
    const double y0 = s.belt - 0.02, yTop = s.belt + h - inset;
    std::vector<Vec2> ring;
    ring.push_back({hwB, y0});
    for (int k = 0; k <= kCorner; ++k) {
      const double a = kPi / 2 * k / kCorner;
      ring.push_back(Vec2(hwT - rc, yTop - rc) + rc * Vec2(std::cos(a), std::sin(a)));
    }
    for (int k = 0; k <= kCorner; ++k) {
      const double a = kPi / 2 + kPi / 2 * k / kCorner;
      ring.push_back(Vec2(-hwT + rc, yTop - rc) + rc * Vec2(std::cos(a), std::sin(a)));
    }
    ring.push_back({-hwB, y0});
    return ring;
  };
  const std::vector<double> zs = stations(s.rearBase, s.screenBase, 0.2,
                                          {s.screenTop, s.roofEnd, s.bPillar - 0.05,
                                           s.bPillar + 0.05, s.sideGlassRear, s.screenBase - 0.08});
  std::vector<LoftStation> outer, lining;
  for (double z : zs) {
    outer.push_back({z, section(z, 0)});
    lining.push_back({z, section(z, 0.02)});
  }
  const int edges = static_cast<int>(outer[0].ring.size()) - 1;
  const int topEdge = kCorner + 1;
  auto isGlass = [&](int e, int i) {
    const double z = (zs[i] + zs[i + 1]) / 2;
    if (e == topEdge) return (z > s.screenTop) || (s.rearWindow && z < s.roofEnd);
    if (e == 0 || e == edges - 1)
      return z < s.screenBase - 0.08 && z > s.sideGlassRear && std::abs(z - s.bPillar) > 0.05;
    return false;  // the rounded edges are the pillars and roof rails
  };
  loft(shell, outer, [&](int e, int i) { return isGlass(e, i) ? "" : "Paint"; },
       {false, "", "", 1.0});
  loft(glass, outer, [&](int e, int i) { return isGlass(e, i) ? "Glass" : ""; },
       {false, "", "", 1.0});
  LoftOptions in{false, "", "", 1.0, true};
  loft(
      inside, lining, [&](int e, int i) { return isGlass(e, i) ? "" : "Interior"; }, in);
  if (!s.rearWindow) {
    // Dark windows in the rear doors, just proud of the back.
    shell.material("GlassDark");
    const double z = body.rear() - 0.004, y0 = s.belt + 0.2, y1 = s.roof - 0.12;
    for (double sx : {-1.0, 1.0}) {
      const double x0 = sx * 0.08, x1 = sx * (body.halfWidth(body.rear()) - 0.2);
      shell.quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {0, 0, -1}, {0, 1}, {1, 1},
                 {1, 0}, {0, 0});
    }
  }
}

// Bumpers, grille, plates and mirrors on the shell.
void details(MeshBuilder& b, const Body& body) {
  const CarSpec& s = body.s;
  const double zf = body.front(), zr = body.rear();
  const double hwf = body.halfWidth(zf), hwr = body.halfWidth(zr);
  b.material("Trim");
  const double by = body.bottom(zf) + 0.08;
  b.roundedBox({0, by, zf - 0.02}, {2 * hwf + 0.06, 0.16, 0.14}, 0.05, 1);
  b.roundedBox({0, body.bottom(zr) + 0.08, zr + 0.02}, {2 * hwr + 0.06, 0.16, 0.14}, 0.05, 1);
  // Grille between the headlamps.
  b.material("Trim");
  const double gy = (body.bottom(zf) + body.top(zf)) / 2 + 0.02;
  b.quad({-0.32, gy - 0.05, zf + 0.004}, {0.32, gy - 0.05, zf + 0.004},
         {0.32, gy + 0.05, zf + 0.004}, {-0.32, gy + 0.05, zf + 0.004}, {0, 0, 1}, {0, 1}, {1, 1},
         {1, 0}, {0, 0});
  // Number plates.
  b.material("Plate");
  const double py = by + 0.01;
  b.quad({-0.26, py - 0.055, zf + 0.052}, {0.26, py - 0.055, zf + 0.052},
         {0.26, py + 0.055, zf + 0.052}, {-0.26, py + 0.055, zf + 0.052}, {0, 0, 1}, {0, 1}, {1, 1},
         {1, 0}, {0, 0});
  const double ry = (body.bottom(zr) + body.top(zr)) / 2;
  b.quad({-0.26, ry - 0.055, zr - 0.004}, {0.26, ry - 0.055, zr - 0.004},
         {0.26, ry + 0.055, zr - 0.004}, {-0.26, ry + 0.055, zr - 0.004}, {0, 0, -1}, {0, 1},
         {1, 1}, {1, 0}, {0, 0});
  // Door mirrors at the foot of the windscreen pillars.
  b.material("Trim");
  const double mz = s.screenBase - 0.2;
  for (double sx : {-1.0, 1.0})
    b.box({sx * (body.glassBase(mz) + 0.06), s.belt + 0.08, mz}, {0.13, 0.09, 0.05});
}

void interior(MeshBuilder& b, const Body& body) {
  const CarSpec& s = body.s;
  const double hw = body.glassBase(s.screenBase - 0.3) - 0.04;
  b.material("Interior");
  // The dashboard stays below the windscreen's slope.
  b.box({0, s.belt + 0.035, s.screenBase - 0.4}, {2 * hw, 0.11, 0.34});
  b.material("Seat");
  const double seatZ = s.bPillar - 0.15;
  for (double sx : {-1.0, 1.0}) {
    // Seat backs and head rests keep clear of a low roof.
    const double backTop = std::min(s.belt + 0.33, s.roof - 0.26);
    b.box({sx * 0.38, (s.belt - 0.23 + backTop) / 2, seatZ}, {0.48, backTop - s.belt + 0.23, 0.1});
    b.box({sx * 0.38, std::min(s.belt + 0.42, s.roof - 0.15), seatZ + 0.02}, {0.26, 0.16, 0.09});
  }
  if (s.rearSeats) {
    const double z = std::max(s.sideGlassRear + 0.12, s.bPillar - 0.95);
    b.box({0, s.belt + 0.02, z}, {2 * hw - 0.1, 0.5, 0.1});
  } else {
    // A bulkhead behind the front seats closes the load space,
    b.material("Interior");
    // inside the glasshouse's leaning sides and under its crowned roof.
    const double top = s.roof - 0.06;
    b.box({0, (s.belt + top) / 2, s.bPillar - 0.32},
          {2 * (hw - s.tumblehome - 0.03), top - s.belt, 0.03});
  }
}

MeshData steeringWheelMesh() {
  MeshBuilder b;
  b.material("Interior");
  // In the wheel's own axes: it turns about y, its face looks along +y.
  b.torus(Vec3(0), Vec3(0, 1, 0), 0.18, 0.016, 20, 5);
  b.cylinder({0, 0.01, 0}, Vec3(0, 1, 0), 0.05, 0.05, 12);
  for (double a : {0.0, 2 * kPi / 3, 4 * kPi / 3}) {
    MeshBuilder spoke;
    spoke.material("Interior");
    spoke.box({0, 0, 0.1}, {0.03, 0.012, 0.14});
    b.append(spoke.take(), glm::rotate(glm::dmat4(1), a + kPi, Vec3(0, 1, 0)));
  }
  return b.take();
}

// The wheel of a car: tyre, rim dish with five spokes and a hub, rolling about x, the outer
// face towards +x, centred on its node.
MeshData wheelMesh(double r, double width, double rimR, bool offroad) {
  MeshBuilder b;
  const double hw = width / 2;
  std::vector<Vec2> p;
  p.push_back({rimR, -hw + 0.015});
  const int shoulder = offroad ? 6 : 5;
  for (int k = 0; k <= shoulder; ++k) {
    const double a = -kPi / 2 + kPi * k / shoulder;
    const double rr = offroad ? 0.06 : 0.045;
    p.push_back({r - rr + rr * std::cos(a), std::sin(a) * hw});
  }
  p.push_back({rimR, hw - 0.015});
  b.material("Tyre");
  b.lathe(Vec3(0), Vec3(1, 0, 0), p, offroad ? 20 : 18, true);
  if (offroad) {
    // Tread blocks across the crown.
    for (int k = 0; k < 16; ++k) {
      const double a = 2 * kPi * k / 16;
      MeshBuilder block;
      block.material("Tyre");
      block.box({0, r + 0.01, 0}, {width * 0.8, 0.03, 0.07});
      b.append(block.take(), glm::rotate(glm::dmat4(1), a, Vec3(1, 0, 0)));
    }
  }
  const double face = hw - 0.03;
  b.material("Tyre");
  b.lathe(Vec3(0), Vec3(1, 0, 0), {{rimR, face - 0.06}, {rimR, face - 0.02}, {0.0, face - 0.05}},
          16, false);
  b.material("Rim");
  b.lathe(Vec3(0), Vec3(1, 0, 0), {{rimR, face}, {rimR * 0.92, face - 0.01}}, 16, false);
  for (int k = 0; k < 5; ++k) {
    const double a = 2 * kPi * k / 5;
    MeshBuilder spoke;
    spoke.material("Rim");
    spoke.box({face - 0.025, rimR * 0.5, 0}, {0.03, rimR * 0.9, rimR * 0.28});
    b.append(spoke.take(), glm::rotate(glm::dmat4(1), a, Vec3(1, 0, 0)));
  }
  b.material("Rim");
  b.cylinder({face - 0.02, 0, 0}, Vec3(1, 0, 0), rimR * 0.28, 0.05, 12);
  return b.take();
}

void lampRect(MeshBuilder& b, const std::string& material, Vec3 centre, double w, double h,
              double facingZ, double behind) {
  b.material(material);
  const Vec3 c = centre - Vec3(0, 0, facingZ * behind);
  b.quad(c + Vec3(-w / 2, -h / 2, 0), c + Vec3(w / 2, -h / 2, 0), c + Vec3(w / 2, h / 2, 0),
         c + Vec3(-w / 2, h / 2, 0), {0, 0, facingZ}, {0, 1}, {1, 1}, {1, 0}, {0, 0});
}

// Where a vehicle's lamps sit on its front and rear faces.
struct LampLayout {
  double front, rear;  // z of the faces
  double headX, headY, headW, headH;
  double tailX, tailY, tailW, tailH;
  bool frontLamps = true;  // a trailer has none
};

void lamps(Model& m, const LampLayout& l) {
  const int root = m.node("Lamps");
  const double zf = l.front + 0.006, zr = l.rear - 0.006, lit = 0.003;
  auto add = [&](int parent, const std::string& name, auto&& draw) {
    MeshBuilder b;
    draw(b);
    m.meshNode(name, parent, Vec3(0), b.take());
  };
  // One lens per side; the dipped beam lights its outer half, the main beam its inner half.
  auto heads = [&](const std::string& mat, double behind, double offset, double width) {
    return [=](MeshBuilder& b) {
      for (double sx : {-1.0, 1.0})
        lampRect(b, mat, {sx * (l.headX + offset), l.headY, zf}, width, l.headH, 1, behind);
    };
  };
  if (l.frontLamps) {
    const int head = m.node("Head", root);
    add(head, "Off", heads("LensClear", 0, 0, l.headW));
    add(head, "Low", heads("LampHead", lit, l.headW / 4, l.headW / 2));
    add(head, "High", heads("LampHigh", lit, -l.headW / 4, l.headW / 2));
  }
  for (int side = 0; side < 2; ++side) {
    const double sx = side == 0 ? -1 : 1;
    const int g = m.node(side == 0 ? "IndicatorLeft" : "IndicatorRight", root);
    auto draw = [&](const std::string& mat, double behind) {
      return [=](MeshBuilder& b) {
        if (l.frontLamps)
          lampRect(b, mat, {sx * (l.headX + l.headW / 2 + 0.05), l.headY, zf}, 0.07, l.headH, 1,
                   behind);
        lampRect(b, mat, {sx * l.tailX, l.tailY + l.tailH / 2 + 0.03, zr}, l.tailW, 0.05, -1,
                 behind);
      };
    };
    add(g, "Off", draw("LensAmber", 0));
    add(g, "On", draw("LampIndicator", lit));
  }
  const int brake = m.node("Brake", root);
  auto tails = [&](const std::string& mat, double behind) {
    return [=](MeshBuilder& b) {
      for (double sx : {-1.0, 1.0})
        lampRect(b, mat, {sx * l.tailX, l.tailY, zr}, l.tailW, l.tailH, -1, behind);
    };
  };
  add(brake, "Off", tails("LensRed", 0));
  add(brake, "On", tails("LampBrake", lit));
  const int reverse = m.node("Reverse", root);
  auto reversing = [&](const std::string& mat, double behind) {
    return [=](MeshBuilder& b) {
      for (double sx : {-1.0, 1.0})
        lampRect(b, mat, {sx * (l.tailX - l.tailW / 2 - 0.06), l.tailY, zr}, 0.08, l.tailH * 0.6,
                 -1, behind);
    };
  };
  add(reverse, "Off", reversing("LensClear", 0));
  add(reverse, "On", reversing("LampReverse", lit));
}

// Few materials, so that a car is few draws: dark trim serves bumpers, grille, mirrors and the
// underside; the wheel is tyre and rim.
void vehicleMaterials(Model& m, const char* paintColour) {
  m.setMaterial("Paint", paint(rgba(paintColour)));
  // Other paints a renderer's material list can swap in for `Paint` (colour variety among
  // traffic cars of one shape without another model).
  for (const auto& [name, colour] : {std::pair{"PaintSilver", "#a9adb1"},
                                     {"PaintBlack", "#1d1f22"},
                                     {"PaintWhite", "#e9ebe8"},
                                     {"PaintBlue", "#2456a8"},
                                     {"PaintRed", "#a8242a"},
                                     {"PaintYellow", "#d8a81c"}})
    m.setMaterial(name, paint(rgba(colour)));
  m.setMaterial("Trim", plastic(rgba("#222427"), 0.6));
  m.setMaterial("Plate", plastic(rgba("#e8e8e2"), 0.5));
  m.setMaterial("Glass", glass(rgba("#22303a", 0.45)));
  m.setMaterial("GlassDark", plastic(rgba("#1a2228"), 0.1));
  m.setMaterial("Interior", plastic(rgba("#2a2b2e"), 0.9));
  m.setMaterial("Seat", plastic(rgba("#3a3c42"), 0.95));
  m.setMaterial("Tyre", plastic(rgba("#1c1c1e"), 0.92));
  m.setMaterial("Rim", metal(rgba("#c4c8cc"), 0.35));
  m.setMaterial("Chrome", metal(rgba("#c0c4c8"), 0.2));
  m.setMaterial("LensClear", lens(rgba("#d8dde0")));
  m.setMaterial("LensRed", lens(rgba("#6a1210")));
  m.setMaterial("LensAmber", lens(rgba("#8a5a12")));
  m.setMaterial("LampHead", lens(rgba("#ffffff"), Vec3(1.0, 0.97, 0.9)));
  m.setMaterial("LampHigh", lens(rgba("#ffffff"), Vec3(1.0, 1.0, 1.0)));
  m.setMaterial("LampBrake", lens(rgba("#ff2a1a"), Vec3(1.0, 0.08, 0.04)));
  m.setMaterial("LampIndicator", lens(rgba("#ffa020"), Vec3(1.0, 0.55, 0.05)));
  m.setMaterial("LampReverse", lens(rgba("#ffffff"), Vec3(0.9, 0.9, 0.9)));
}

// Four wheel nodes sharing one mesh.
void wheels(Model& m, double track, double frontAxle, double rearAxle, double radius,
            int wheelMesh) {
  const int root = m.node("Wheels");
  struct Place {
    const char* name;
    double x, z;
  };
  for (const Place& p : {Place{"FL", -track / 2, frontAxle}, Place{"FR", track / 2, frontAxle},
                         Place{"RL", -track / 2, rearAxle}, Place{"RR", track / 2, rearAxle}}) {
    const int w = m.node(p.name, root, Vec3(p.x, radius, p.z));
    const int mesh = m.node("Wheel", w);
    m.nodeAt(mesh).mesh = wheelMesh;
    if (p.x < 0) m.nodeAt(mesh).rotation = glm::angleAxis(kPi, Vec3(0, 1, 0));
  }
}

int addWheelMesh(Model& m, const std::string& name, MeshData d) {
  Mesh mesh;
  mesh.name = name;
  mesh.data = std::move(d);
  return m.addMesh(std::move(mesh));
}

void steering(Model& m, int body, Vec3 at, double tiltDegrees) {
  MeshBuilder column;
  column.material("Interior");
  column.cylinder({0, -0.16, 0}, {0, 1, 0}, 0.03, 0.3, 10);
  const int col = m.meshNode("SteeringColumn", body, at, column.take());
  m.nodeAt(col).rotation = glm::angleAxis(glm::radians(-tiltDegrees), Vec3(1, 0, 0));
  m.meshNode("SteeringWheel", col, Vec3(0), steeringWheelMesh());
}

Model buildCar(const CarSpec& s, void (*extra)(Model&, const Body&, int body) = nullptr) {
  Model m(s.name);
  vehicleMaterials(m, s.paint);
  const Body body{s};
  const int bodyNode = m.node("Body");
  MeshBuilder shell, glassMesh, inside;
  lowerBody(shell, body);
  glasshouse(shell, glassMesh, inside, body);
  details(shell, body);
  interior(inside, body);
  m.meshNode("Shell", bodyNode, Vec3(0), shell.take());
  m.meshNode("Glass", bodyNode, Vec3(0), glassMesh.take());
  m.meshNode("Interior", bodyNode, Vec3(0), inside.take());
  if (s.steeringWheel) steering(m, bodyNode, {-0.37, s.belt + 0.12, s.screenBase - 0.5}, 68);
  if (extra) extra(m, body, bodyNode);
  const double zf = body.front(), zr = body.rear();
  const double hf = body.halfWidth(zf), hr = body.halfWidth(zr);
  const double headY = body.top(zf) - 0.08;
  const double tailY = s.tailLampY > 0 ? s.tailLampY : body.top(zr) - 0.1;
  lamps(m, {zf, zr, hf - 0.22, headY, 0.26, 0.09, hr - 0.14, tailY, 0.2, 0.1});
  const int wheel = addWheelMesh(
      m, "Wheel", wheelMesh(s.wheelRadius, s.tyreWidth, s.rimRadius, s.wheelRadius > 0.42));
  wheels(m, s.track, s.frontAxle, s.rearAxle, s.wheelRadius, wheel);
  return m;
}

}  // namespace

Model saloon() {
  CarSpec s;
  s.name = "Saloon";
  s.length = 4.3;
  s.width = 1.8;
  s.frontAxle = 1.325;
  s.rearAxle = -1.325;
  s.track = 1.55;
  s.wheelRadius = 0.32;
  s.tyreWidth = 0.2;
  s.rimRadius = 0.2;
  s.sill = 0.3;
  s.top = {{2.15, 0.72}, {2.05, 0.8},  {1.6, 0.86},  {0.85, 0.92},
           {-1.5, 0.94}, {-2.0, 0.92}, {-2.15, 0.82}};
  s.belt = 0.92;
  s.roof = 1.44;
  s.screenBase = 0.85;
  s.screenTop = 0.02;
  s.roofEnd = -0.85;
  s.rearBase = -1.55;
  s.bPillar = -0.32;
  s.sideGlassRear = -1.05;
  s.paint = "#a8242a";
  return buildCar(s);
}

Model hatchback() {
  CarSpec s;
  s.name = "Hatchback";
  s.length = 3.6;
  s.width = 1.65;
  s.frontAxle = 1.175;
  s.rearAxle = -1.175;
  s.track = 1.45;
  s.wheelRadius = 0.3;
  s.tyreWidth = 0.19;
  s.rimRadius = 0.19;
  s.sill = 0.3;
  s.top = {{1.8, 0.7}, {1.7, 0.78}, {1.3, 0.84}, {0.72, 0.9}, {-1.6, 0.92}, {-1.8, 0.88}};
  s.belt = 0.9;
  s.roof = 1.42;
  s.screenBase = 0.72;
  s.screenTop = -0.06;
  s.roofEnd = -1.42;
  s.rearBase = -1.7;
  s.bPillar = -0.28;
  s.sideGlassRear = -1.3;
  s.paint = "#2456a8";
  return buildCar(s);
}

Model van() {
  CarSpec s;
  s.name = "Van";
  s.length = 5.0;
  s.width = 1.95;
  s.frontAxle = 1.5;
  s.rearAxle = -1.5;
  s.track = 1.65;
  s.wheelRadius = 0.34;
  s.tyreWidth = 0.21;
  s.rimRadius = 0.2;
  s.sill = 0.32;
  s.top = {{2.5, 0.78}, {2.4, 0.9}, {2.05, 1.0}, {1.75, 1.06}, {-2.5, 1.06}};
  s.belt = 1.06;
  s.roof = 2.04;
  s.screenBase = 1.75;
  s.screenTop = 1.0;
  s.roofEnd = -2.46;
  s.rearBase = -2.5;
  s.bPillar = 0.72;
  s.sideGlassRear = 0.77;
  s.tumblehome = 0.08;
  s.rearWindow = false;
  s.rearSeats = false;
  s.paint = "#e9ebe8";
  return buildCar(s);
}

Model testCar() {
  CarSpec s;
  s.name = "TestCar";
  s.length = 4.4;
  s.width = 1.9;
  s.frontAxle = 1.45;
  s.rearAxle = -1.45;
  s.track = 1.7;
  s.wheelRadius = 0.38;
  s.tyreWidth = 0.24;
  s.rimRadius = 0.25;
  s.sill = 0.44;
  s.top = {{2.2, 0.84}, {2.1, 0.94}, {1.6, 1.0}, {0.95, 1.05}, {-1.95, 1.08}, {-2.2, 1.0}};
  s.belt = 1.05;
  s.roof = 1.56;
  s.screenBase = 0.95;
  s.screenTop = 0.12;
  s.roofEnd = -1.6;
  s.rearBase = -2.02;
  s.bPillar = -0.3;
  s.sideGlassRear = -1.5;
  s.steeringWheel = true;
  s.paint = "#e2681c";
  return buildCar(s);
}

Model demoCar() {
  CarSpec s;
  s.name = "DemoCar";
  s.length = 4.0;
  s.width = 1.75;
  s.frontAxle = 1.3;
  s.rearAxle = -1.2;
  s.track = 1.5;
  s.wheelRadius = 0.31;
  s.tyreWidth = 0.22;
  s.rimRadius = 0.21;
  s.sill = 0.24;
  s.top = {{2.0, 0.62},   {1.9, 0.7},   {1.2, 0.78}, {0.45, 0.84},
           {-1.55, 0.86}, {-1.9, 0.84}, {-2.0, 0.74}};
  s.belt = 0.84;
  s.roof = 1.28;
  s.screenBase = 0.45;
  s.screenTop = -0.3;
  s.roofEnd = -0.85;
  s.rearBase = -1.6;
  s.bPillar = -0.55;
  s.sideGlassRear = -1.0;
  s.rearSeats = false;
  s.steeringWheel = true;
  s.paint = "#1f8a4c";
  return buildCar(s);
}

namespace {

// The pickup's load bed, roll bar, bull bar, roof lamps, spare wheel and tow hitch.
void truckParts(Model& m, const Body& body, int bodyNode) {
  const CarSpec& s = body.s;
  const double bedFront = s.rearBase - 0.06, bedRear = body.rear();
  const double floorY = body.top(bedRear + 0.3), wallTop = s.belt + 0.06;
  MeshBuilder bed;
  bed.material("Paint");
  for (double sx : {-1.0, 1.0}) {
    const double hw = body.halfWidth((bedFront + bedRear) / 2);
    bed.box({sx * (hw - 0.03), (floorY + wallTop) / 2, (bedFront + bedRear) / 2 + 0.02},
            {0.06, wallTop - floorY, bedFront - bedRear - 0.04});
  }
  const double hwr = body.halfWidth(bedRear);
  bed.box({0, (floorY + wallTop) / 2, bedRear + 0.03}, {2 * hwr - 0.02, wallTop - floorY, 0.06});
  bed.box({0, (floorY + wallTop) / 2, bedFront + 0.03},
          {2 * body.halfWidth(bedFront) - 0.02, wallTop - floorY, 0.06});
  m.meshNode("Bed", bodyNode, Vec3(0), bed.take());

  MeshBuilder bar;
  bar.material("Trim");
  const double barZ = bedFront - 0.12, barTop = s.roof + 0.05, hw = body.glassBase(barZ) + 0.02;
  for (double sx : {-1.0, 1.0})
    bar.cylinder({sx * hw, (wallTop + barTop) / 2, barZ}, {0, 1, 0}, 0.04, barTop - wallTop, 10);
  bar.cylinder({0, barTop, barZ}, {1, 0, 0}, 0.04, 2 * hw + 0.08, 10);
  m.meshNode("RollBar", bodyNode, Vec3(0), bar.take());

  MeshBuilder bull;
  bull.material("Chrome");
  const double zf = body.front() + 0.12, hwf = body.halfWidth(body.front());
  const double barLow = s.sill + 0.1, barHigh = body.top(body.front()) + 0.06;
  for (double sx : {-0.3, 0.3})
    bull.cylinder({sx * hwf, (barLow + barHigh) / 2, zf}, {0, 1, 0}, 0.035, barHigh - barLow, 10);
  bull.cylinder({0, barHigh, zf}, {1, 0, 0}, 0.035, hwf * 0.6 + 0.07, 10);
  bull.cylinder({0, barLow + 0.05, zf}, {1, 0, 0}, 0.035, hwf * 1.6, 10);
  // Lamp bar on the roof's front edge.
  bull.material("Trim");
  bull.box({0, s.roof + 0.06, s.screenTop - 0.1}, {1.1, 0.1, 0.12});
  bull.material("LensClear");
  for (int k = -2; k <= 2; ++k)
    bull.quad({k * 0.2 - 0.07, s.roof + 0.02, s.screenTop - 0.035},
              {k * 0.2 + 0.07, s.roof + 0.02, s.screenTop - 0.035},
              {k * 0.2 + 0.07, s.roof + 0.1, s.screenTop - 0.035},
              {k * 0.2 - 0.07, s.roof + 0.1, s.screenTop - 0.035}, {0, 0, 1}, {0, 1}, {1, 1},
              {1, 0}, {0, 0});
  m.meshNode("BullBar", bodyNode, Vec3(0), bull.take());

  // Tow hitch under the tailgate; the coupling point is the ball's centre.
  MeshBuilder hitch;
  hitch.material("Trim");
  const Vec3 ball(0, s.sill + 0.12, bedRear - 0.32);
  hitch.box({0, ball.y - 0.08, bedRear - 0.12}, {0.08, 0.08, 0.36});
  hitch.material("Chrome");
  hitch.cylinder(ball - Vec3(0, 0.04, 0), {0, 1, 0}, 0.02, 0.06, 8);
  hitch.lathe(ball, {0, 1, 0},
              {{0.0, -0.026}, {0.018, -0.02}, {0.026, 0.0}, {0.018, 0.02}, {0.0, 0.026}}, 10);
  m.meshNode("Hitch", bodyNode, Vec3(0), hitch.take());
  m.node("CouplingPoint", -1, ball);
}

}  // namespace

Model offroadTruck() {
  CarSpec s;
  s.name = "OffroadTruck";
  s.length = 5.0;
  s.width = 2.0;
  s.frontAxle = 1.6;
  s.rearAxle = -1.55;
  s.track = 1.72;
  s.wheelRadius = 0.46;
  s.tyreWidth = 0.32;
  s.rimRadius = 0.26;
  s.sill = 0.62;
  s.top = {{2.5, 1.0},    {2.4, 1.12},   {1.6, 1.2},    {1.2, 1.24},
           {-0.55, 1.26}, {-0.62, 0.98}, {-2.45, 0.98}, {-2.5, 0.92}};
  s.belt = 1.24;
  s.roof = 1.95;
  s.screenBase = 1.2;
  s.screenTop = 0.55;
  s.roofEnd = -0.45;
  s.rearBase = -0.55;
  s.bPillar = 0.0;
  s.sideGlassRear = -0.42;
  s.tumblehome = 0.1;
  s.rearSeats = false;
  s.steeringWheel = true;
  s.paint = "#3f6b2a";
  s.tailLampY = 1.12;  // on the tailgate
  Model m = buildCar(s, truckParts);
  // A spare wheel lying in the bed, drawn by the wheels' own mesh.
  const int body = m.find("Body");
  const int spare = m.node("SpareWheel", body, Vec3(0, 0.98 + 0.17, -1.6));
  m.nodeAt(spare).mesh = m.nodeAt(m.find("Wheels/FR/Wheel")).mesh;
  m.nodeAt(spare).rotation = glm::angleAxis(kPi / 2, Vec3(0, 0, 1));
  return m;
}

Model truckTrailer() {
  Model m("TruckTrailer");
  vehicleMaterials(m, "#3f6b2a");
  // Origin on the ground under the axle; the drawbar reaches forward to the coupling eye,
  // which sits at the truck's hitch height.
  const double radius = 0.4, track = 1.86, floorY = 0.72, length = 3.0, width = 1.7;
  const double z0 = -1.7, z1 = z0 + length;  // the load box
  const double eyeY = 0.74, eyeZ = z1 + 1.25;
  const int body = m.node("Body");
  MeshBuilder b;
  b.material("Trim");
  b.box({0, floorY - 0.08, (z0 + z1) / 2}, {width - 0.2, 0.12, length - 0.1});  // chassis
  b.material("Paint");
  b.box({0, floorY, (z0 + z1) / 2}, {width, 0.06, length});  // floor
  const double wall = 0.45;
  for (double sx : {-1.0, 1.0})
    b.box({sx * (width / 2 - 0.025), floorY + wall / 2, (z0 + z1) / 2}, {0.05, wall, length});
  for (double z : {z0 + 0.025, z1 - 0.025}) b.box({0, floorY + wall / 2, z}, {width, wall, 0.05});
  // Mudguards over the wheels.
  b.material("Trim");
  for (double sx : {-1.0, 1.0}) {
    b.roundedBox({sx * (track / 2 + 0.02), floorY + 0.04, 0}, {0.28, 0.04, 2 * radius + 0.2}, 0.02,
                 1);
  }
  // Drawbar: an A-frame to the eye.
  b.material("Trim");
  for (double sx : {-1.0, 1.0}) {
    const Vec3 from(sx * 0.6, floorY - 0.1, z1 - 0.1), to(0, eyeY, eyeZ - 0.08);
    const Vec3 d = to - from;
    MeshBuilder tube;
    tube.material("Trim");
    tube.box(Vec3(0), {0.07, glm::length(d), 0.07});
    b.append(tube.take(),
             glm::translate(glm::dmat4(1), (from + to) * 0.5) *
                 glm::dmat4(glm::mat3_cast(glm::rotation(Vec3(0, 1, 0), glm::normalize(d)))));
  }
  b.material("Chrome");
  b.torus({0, eyeY, eyeZ}, {0, 1, 0}, 0.05, 0.018, 12, 6);
  // Jockey wheel leg, folded up beside the drawbar.
  b.material("Trim");
  b.cylinder({0.2, eyeY + 0.05, eyeZ - 0.5}, {0, 0, 1}, 0.03, 0.4, 8);
  m.meshNode("Shell", body, Vec3(0), b.take());
  lamps(m, {z1, z0 - 0.02, 0.5, floorY - 0.05, 0.1, 0.06, width / 2 - 0.15, floorY + 0.12, 0.18,
            0.1, false});
  const int wheel = addWheelMesh(m, "Wheel", wheelMesh(radius, 0.24, 0.22, false));
  const int root = m.node("Wheels");
  for (auto [name, x] : {std::pair{"L", -track / 2}, std::pair{"R", track / 2}}) {
    const int w = m.node(name, root, Vec3(x, radius, 0));
    const int mesh = m.node("Wheel", w);
    m.nodeAt(mesh).mesh = wheel;
    if (x < 0) m.nodeAt(mesh).rotation = glm::angleAxis(kPi, Vec3(0, 1, 0));
  }
  m.node("Coupling", -1, Vec3(0, eyeY, eyeZ));
  return m;
}

}  // namespace modelgen
