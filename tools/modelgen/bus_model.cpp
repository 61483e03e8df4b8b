#include "tools/modelgen/bus_model.h"

#include <cmath>
#include <glm/gtx/quaternion.hpp>
#include <numbers>

#include "tools/modelgen/materials.h"

namespace modelgen {

namespace {

constexpr double kPi = std::numbers::pi;

// The body's lines, metres in the bus's own axes.
constexpr double kHalfWidth = 1.275;
constexpr double kFront = 6.0, kRear = -6.0;
// The mirror heads: out from the body's side, centre height (m).
constexpr double kMirrorOut = 1.72, kMirrorHeight = 2.25;
constexpr double kBottom = 0.40;  // lower edge of the side skirts
constexpr double kBelt = 1.45;    // top of the skirt, below the windows
constexpr double kWindowBottom = 1.55, kWindowTop = 2.78;
constexpr double kSideTop = 2.95;  // where the side walls meet the roof
constexpr double kRoofBottom = 2.85, kRoofTop = 3.15;
constexpr double kSkin = 0.05;  // panel thickness
constexpr double kCell = 0.5;   // largest panel cell, so that dents have vertices to move
constexpr double kFloorTop = 0.50;
constexpr double kFrontAxle = 3.2, kRearAxle = -2.8, kWheelCentre = 0.62;
constexpr double kDoorTop = 2.72, kDoorWidth = 1.3;
constexpr double kFrontDoorZ = 4.9, kMiddleDoorZ = 0.4;  // centres (the door points)
constexpr double kGlassInset = 0.025;
constexpr double kScreenBottom = 1.22, kScreenTop = 2.68;  // windscreen opening
const Vec3 kInstrumentsAt(-0.75, 1.42, 5.56);

const SidePanelSpan kSpan{12.0, kBottom, kSideTop, kBelt, kWindowBottom, kWindowTop};

glm::dmat4 translate(Vec3 t) {
  return glm::translate(glm::dmat4(1), t);
}
glm::dmat4 rotateX(double degrees) {
  return glm::rotate(glm::dmat4(1), glm::radians(degrees), Vec3(1, 0, 0));
}
Quat qx(double degrees) {
  return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0));
}
Quat qz(double degrees) {
  return glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1));
}

// Window bays between `from` and `to` along a side, split evenly into openings `count` wide
// with pillars between them.
void bays(std::vector<Rect>& out, double from, double to, int count, double pillar = 0.12) {
  const double span = (to - from - pillar * (count - 1)) / count;
  for (int i = 0; i < count; ++i) {
    const double u0 = from + i * (span + pillar);
    out.push_back({u0, kWindowBottom, u0 + span, kWindowTop});
  }
}

void defineMaterials(Model& m, const Livery& l) {
  m.setImage("Livery", liveryImage(l, kSpan).png());
  m.setImage("DestinationSign", destinationSign("101", "TERMINAL CENTRAL").png());
  m.setImage("Instruments", instrumentPanel(InstrumentLayout{}).png());
  m.setImage("Floor", floorTexture().png());
  m.setImage("SeatFabric", seatFabric(hex("#1f3f7a"), hex("#d9a528")).png());

  const Vec4 base = linear(l.base);
  m.setMaterial("Paint", paint(Vec4(1), "Livery"));
  m.setMaterial("PaintPlain", paint(base));
  m.setMaterial("Band", plastic(linear(l.band), 0.5));
  m.setMaterial("Trim", plastic(rgba("#c9ccc8"), 0.7));
  m.setMaterial("Seal", plastic(rgba("#1b1c1e"), 0.9));
  m.setMaterial("Glass", glass(rgba("#2a3a44", 0.32)));
  m.setMaterial("Bumper", plastic(rgba("#2b2e33"), 0.6));
  m.setMaterial("Underbody", plastic(rgba("#141516"), 0.95));
  m.setMaterial("Housing", [] {
    MaterialDef h = plastic(rgba("#3a3d41"), 0.9);
    h.doubleSided = true;  // seen from the arch outside and from the saloon inside
    return h;
  }());
  m.setMaterial("Chrome", metal(rgba("#c0c4c8"), 0.2));
  m.setMaterial("Mirror", metal(rgba("#dfe6ea"), 0.02));
  MaterialDef sign = plastic(Vec4(1), 0.4);
  sign.baseColorImage = "DestinationSign";
  sign.emissiveImage = "DestinationSign";
  sign.emissive = Vec3(1);
  m.setMaterial("DestinationSign", sign);
  m.setMaterial("LensClear", lens(rgba("#d8dde0")));
  m.setMaterial("LensRed", lens(rgba("#6a1210")));
  m.setMaterial("LensAmber", lens(rgba("#8a5a12")));
  m.setMaterial("LampHead", lens(rgba("#ffffff"), Vec3(1.0, 0.97, 0.9)));
  m.setMaterial("LampHigh", lens(rgba("#ffffff"), Vec3(1.0, 1.0, 1.0)));
  m.setMaterial("LampBrake", lens(rgba("#ff2a1a"), Vec3(1.0, 0.08, 0.04)));
  m.setMaterial("LampIndicator", lens(rgba("#ffa020"), Vec3(1.0, 0.55, 0.05)));
  m.setMaterial("LampReverse", lens(rgba("#ffffff"), Vec3(0.9, 0.9, 0.9)));
  m.setMaterial("Grille", plastic(rgba("#1e2023"), 0.7));
  // Inside.
  MaterialDef floor = plastic(Vec4(1), 0.85);
  floor.baseColorImage = "Floor";
  m.setMaterial("Floor", floor);
  m.setMaterial("Headliner", plastic(rgba("#e4e2dc"), 0.9));
  m.setMaterial("CeilingLight", lens(rgba("#fffbe8"), Vec3(0.55, 0.54, 0.5)));
  MaterialDef fabric = plastic(Vec4(1), 0.95);
  fabric.baseColorImage = "SeatFabric";
  m.setMaterial("SeatFabric", fabric);
  m.setMaterial("SeatShell", plastic(rgba("#8d949b"), 0.6));
  m.setMaterial("Handrail", plastic(rgba("#e8b90f"), 0.4));
  m.setMaterial("Dashboard", plastic(rgba("#26282c"), 0.8));
  MaterialDef dials = plastic(Vec4(1), 0.5);
  dials.baseColorImage = "Instruments";
  dials.emissiveImage = "Instruments";
  dials.emissive = Vec3(0.35);  // back-lit faces stay readable in the shade of the cab
  m.setMaterial("Instruments", dials);
  m.setMaterial("Needle", lens(rgba("#ff5a1a"), Vec3(0.9, 0.3, 0.05)));
  m.setMaterial("SteeringWheel", plastic(rgba("#18191b"), 0.7));
  m.setMaterial("DriverSeat", plastic(rgba("#24272b"), 0.9));
}

// One side wall: skirt with arches, the upper wall with its openings, glass in the openings.
// `right` chooses the door side.
void sideWall(MeshBuilder& panel, MeshBuilder& glassMesh, bool right) {
  // Seen from outside the screen's right is the front on the right side and the rear on the
  // left side, so u runs along +z on the right and along −z on the left.
  const double sx = right ? 1 : -1;
  const PanelFrame f{Vec3(sx * kHalfWidth, 0, 0), Vec3(0, 0, sx), Vec3(0, 1, 0), Vec3(sx, 0, 0)};
  auto u = [&](double z) { return z * sx; };
  const SlabMaterials mats{"Paint", "Trim", "Seal"};
  // The livery's half for this side.
  UvMap uv = UvMap::spanning({kRear, kBottom, kFront, kSideTop});
  uv.scale.y *= 0.5;
  uv.offset.y *= 0.5;
  if (!right) uv.offset.y += 0.5;

  std::vector<Arch> arches = {{u(kFrontAxle), kWheelCentre, 0.64},
                              {u(kRearAxle), kWheelCentre, 0.62}};
  std::vector<Rect> holes;
  if (right) {
    const double fd0 = u(kFrontDoorZ - kDoorWidth / 2), fd1 = u(kFrontDoorZ + kDoorWidth / 2);
    const double md0 = u(kMiddleDoorZ - kDoorWidth / 2), md1 = u(kMiddleDoorZ + kDoorWidth / 2);
    // Skirt in three pieces between the doors, with the door jambs.
    const double pieces[3][2] = {{u(kRear), md0}, {md1, fd0}, {fd1, u(kFront)}};
    for (const auto& p : pieces)
      panel.archedStrip(f, p[0], p[1], kBottom, kBelt, arches, kSkin, kCell, mats, uv);
    for (double jamb : {md0, md1, fd0, fd1}) {
      const bool leftEdgeOfDoor = jamb == md0 || jamb == fd0;
      const Vec3 facing = leftEdgeOfDoor ? f.a : -f.a;  // into the opening
      panel.material("Seal");
      panel.quad(f.at(jamb, kBottom), f.at(jamb, kBelt), f.at(jamb, kBelt, kSkin),
                 f.at(jamb, kBottom, kSkin), facing, {0, 0}, {1, 0}, {1, 1}, {0, 1});
    }
    holes.push_back({md0, kBelt, md1, kDoorTop});
    holes.push_back({fd0, kBelt, fd1, kDoorTop});
    bays(holes, u(kRear) + 0.25, md0 - 0.12, 4);
    bays(holes, md1 + 0.12, fd0 - 0.12, 2);
  } else {
    panel.archedStrip(f, u(kFront), u(kRear), kBottom, kBelt, arches, kSkin, kCell, mats, uv);
    // Driver's window, then the saloon (u runs rearwards on this side).
    holes.push_back({u(kFront) + 0.18, kWindowBottom - 0.05, u(4.2), kWindowTop});
    bays(holes, u(4.2) + 0.12, u(kRear) - 0.25, 7);
  }
  panel.slabWithHoles(
      f, {std::min(u(kRear), u(kFront)), kBelt, std::max(u(kRear), u(kFront)), kSideTop}, holes,
      kSkin, kCell, mats, uv);
  // Glass in the window openings (not the doors: their leaves carry their own).
  glassMesh.material("Glass");
  for (const Rect& h : holes) {
    if (h.v0 <= kBelt + 1e-6) continue;  // a door opening
    glassMesh.quad(f.at(h.u0, h.v0, kGlassInset), f.at(h.u1, h.v0, kGlassInset),
                   f.at(h.u1, h.v1, kGlassInset), f.at(h.u0, h.v1, kGlassInset), f.n, {0, 1},
                   {1, 1}, {1, 0}, {0, 0});
  }
}

MeshData frontWall(MeshBuilder& windscreen) {
  MeshBuilder b;
  // Seen from the front the screen's right is −x.
  const PanelFrame f{Vec3(0, 0, kFront), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  const Rect screen{-1.16, kScreenBottom, 1.16, kScreenTop};
  const Rect outline{-kHalfWidth, kBottom, kHalfWidth, kSideTop};
  b.slabWithHoles(f, outline, {screen}, kSkin, kCell, {"PaintPlain", "Trim", "Seal"},
                  UvMap::spanning(outline));
  // The dark frame round the sign and the screen, a little proud of the face.
  b.material("Band");
  b.quad(f.at(-1.2, kScreenTop, -0.004), f.at(1.2, kScreenTop, -0.004), f.at(1.2, 2.94, -0.004),
         f.at(-1.2, 2.94, -0.004), f.n, {0, 1}, {1, 1}, {1, 0}, {0, 0});
  // Grille between the headlamps.
  b.material("Grille");
  b.quad(f.at(-0.7, 0.78, -0.004), f.at(0.7, 0.78, -0.004), f.at(0.7, 1.0, -0.004),
         f.at(-0.7, 1.0, -0.004), f.n, {0, 1}, {1, 1}, {1, 0}, {0, 0});
  windscreen.material("Glass");
  windscreen.quad(f.at(screen.u0, screen.v0, kGlassInset), f.at(screen.u1, screen.v0, kGlassInset),
                  f.at(screen.u1, screen.v1, kGlassInset), f.at(screen.u0, screen.v1, kGlassInset),
                  f.n, {0, 1}, {1, 1}, {1, 0}, {0, 0});
  return b.take();
}

MeshData rearWall(MeshBuilder& glassMesh) {
  MeshBuilder b;
  const PanelFrame f{Vec3(0, 0, kRear), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1)};
  const Rect window{-1.0, 2.15, 1.0, 2.75};
  const Rect outline{-kHalfWidth, kBottom, kHalfWidth, kSideTop};
  b.slabWithHoles(f, outline, {window}, kSkin, kCell, {"PaintPlain", "Trim", "Seal"},
                  UvMap::spanning(outline));
  // Engine-bay grille.
  b.material("Grille");
  for (int i = 0; i < 6; ++i) {
    const double y = 1.0 + i * 0.12;
    b.quad(f.at(-0.9, y, -0.004), f.at(0.9, y, -0.004), f.at(0.9, y + 0.07, -0.004),
           f.at(-0.9, y + 0.07, -0.004), f.n, {0, 1}, {1, 1}, {1, 0}, {0, 0});
  }
  glassMesh.material("Glass");
  glassMesh.quad(f.at(window.u0, window.v0, kGlassInset), f.at(window.u1, window.v0, kGlassInset),
                 f.at(window.u1, window.v1, kGlassInset), f.at(window.u0, window.v1, kGlassInset),
                 f.n, {0, 1}, {1, 1}, {1, 0}, {0, 0});
  return b.take();
}

MeshData roof() {
  MeshBuilder b;
  b.material("PaintPlain");
  b.roundedBox({0, (kRoofBottom + kRoofTop) / 2, 0}, {2 * kHalfWidth, kRoofTop - kRoofBottom, 12.0},
               0.12, 3);
  // Rounded corner posts where the side walls meet the front and the rear; at the front they
  // are dark beside the windscreen (the glazing band), as the driver sees them.
  for (double sx : {-1.0, 1.0}) {
    b.roundedBox({sx * (kHalfWidth - 0.08), (kBottom + kSideTop) / 2, kRear + 0.08},
                 {0.16, kSideTop - kBottom, 0.16}, 0.07, 2);
    b.roundedBox({sx * (kHalfWidth - 0.05), (kBottom + kScreenBottom) / 2, kFront - 0.05},
                 {0.1, kScreenBottom - kBottom, 0.1}, 0.045, 2);
  }
  b.material("Band");
  for (double sx : {-1.0, 1.0})
    b.roundedBox({sx * (kHalfWidth - 0.05), (kScreenBottom + kSideTop) / 2, kFront - 0.05},
                 {0.1, kSideTop - kScreenBottom, 0.1}, 0.045, 2);
  b.material("PaintPlain");
  // Air-conditioning unit.
  b.material("Trim");
  b.roundedBox({0, kRoofTop + 0.11, -1.0}, {1.7, 0.24, 3.0}, 0.08, 2);
  return b.take();
}

MeshData bumper(double z, double dir) {
  MeshBuilder b;
  b.material("Bumper");
  b.roundedBox({0, 0.58, z + dir * 0.06}, {2 * kHalfWidth - 0.04, 0.34, 0.16}, 0.06, 2);
  return b.take();
}

MeshData underbody() {
  MeshBuilder b;
  // The floor pan closes the body from below; the wheel housings close the arches.
  b.material("Underbody");
  b.box({0, kBottom + 0.02, 0}, {2 * kHalfWidth - 2 * kSkin, 0.04, 11.9});
  // Housings are open towards the arch, so that the wheel shows through it.
  b.material("Housing");
  auto housing = [&](double sx, double depth, double z, double length) {
    const double xo = sx * (kHalfWidth - kSkin), xi = sx * (kHalfWidth - kSkin - depth);
    const double y0 = kBottom, y1 = 1.36, z0 = z - length / 2, z1 = z + length / 2;
    const Vec3 in(-sx, 0, 0);
    b.quad({xi, y0, z0}, {xi, y0, z1}, {xi, y1, z1}, {xi, y1, z0}, in, {0, 1}, {1, 1}, {1, 0},
           {0, 0});
    b.quad({xo, y1, z0}, {xi, y1, z0}, {xi, y1, z1}, {xo, y1, z1}, {0, 1, 0}, {0, 1}, {1, 1},
           {1, 0}, {0, 0});
    for (double ze : {z0, z1})
      b.quad({xo, y0, ze}, {xi, y0, ze}, {xi, y1, ze}, {xo, y1, ze}, {0, 0, ze < z ? -1.0 : 1.0},
             {0, 1}, {1, 1}, {1, 0}, {0, 0});
  };
  for (double sx : {-1.0, 1.0}) {
    housing(sx, 0.5, kFrontAxle, 1.34);
    housing(sx, 0.74, kRearAxle, 1.3);
  }
  // The steps' risers in the door openings, from the skirt line up to the floor.
  b.material("Seal");
  for (double z : {kFrontDoorZ, kMiddleDoorZ}) {
    const double x = kHalfWidth - 0.03, z0 = z - kDoorWidth / 2, z1 = z + kDoorWidth / 2;
    b.quad({x, kBottom, z0}, {x, kBottom, z1}, {x, kFloorTop, z1}, {x, kFloorTop, z0}, {1, 0, 0},
           {0, 1}, {1, 1}, {1, 0}, {0, 0});
  }
  return b.take();
}

MeshData mirror(double sx) {
  MeshBuilder b;
  b.material("Bumper");
  // An arm from the roof edge forward and out, then the head hanging from it.
  // Far enough out and low enough that the driver sees the glass past the windscreen pillar.
  const Vec3 root(sx * 1.18, 2.88, kFront - 0.05), elbow(sx * kMirrorOut, 2.8, kFront + 0.22);
  const Vec3 d = elbow - root;
  const glm::dmat4 align =
      translate((root + elbow) * 0.5) *
      glm::dmat4(glm::mat3_cast(glm::rotation(Vec3(0, 1, 0), glm::normalize(d))));
  MeshBuilder arm;
  arm.material("Bumper");
  arm.cylinder(Vec3(0), Vec3(0, 1, 0), 0.025, glm::length(d), 8);
  b.append(arm.take(), align);
  const Vec3 head(sx * kMirrorOut, kMirrorHeight, kFront + 0.22);
  const double stub = elbow.y - (head.y + 0.2);
  b.cylinder(elbow - Vec3(0, 0.5 * stub, 0), Vec3(0, 1, 0), 0.022, stub, 8);
  b.roundedBox(head, {0.22, 0.4, 0.09}, 0.035, 2);
  b.material("Mirror");
  b.quad(head + Vec3(-0.095, -0.18, -0.047), head + Vec3(0.095, -0.18, -0.047),
         head + Vec3(0.095, 0.18, -0.047), head + Vec3(-0.095, 0.18, -0.047), {0, 0, -1}, {0, 1},
         {1, 1}, {1, 0}, {0, 0});
  return b.take();
}

MeshData destinationSignMesh() {
  MeshBuilder b;
  b.material("DestinationSign");
  const double z = kFront + 0.006;
  // Seen from the front, u = 0 lies at +x.
  b.quad({0.9, kScreenTop + 0.03, z}, {-0.9, kScreenTop + 0.03, z}, {-0.9, 2.92, z}, {0.9, 2.92, z},
         {0, 0, 1}, {0, 1}, {1, 1}, {1, 0}, {0, 0});
  return b.take();
}

// A door leaf: frame with two panes, origin at its centre on the body line; the leaf spans
// `width` along z.
MeshData doorLeaf(double width) {
  MeshBuilder b;
  const double h0 = kBottom + 0.06, h1 = kDoorTop - 0.02;
  const PanelFrame f{Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(1, 0, 0)};
  const double hw = width / 2 - 0.01;
  const Rect outline{-hw, h0, hw, h1};
  const std::vector<Rect> panes = {{-hw + 0.07, h0 + 0.25, hw - 0.07, 1.28},
                                   {-hw + 0.07, 1.36, hw - 0.07, h1 - 0.08}};
  b.slabWithHoles(f, outline, panes, 0.04, 1.0, {"Band", "Band", "Seal"}, UvMap::spanning(outline));
  b.material("Glass");
  for (const Rect& p : panes)
    b.quad(f.at(p.u0, p.v0, 0.02), f.at(p.u1, p.v0, 0.02), f.at(p.u1, p.v1, 0.02),
           f.at(p.u0, p.v1, 0.02), f.n, {0, 1}, {1, 1}, {1, 0}, {0, 0});
  // Grab rail on the inside.
  b.material("Handrail");
  b.cylinder({-0.02 - 0.04, 1.3, 0}, {0, 1, 0}, 0.016, 0.9, 8);
  return b.take();
}

// Lamp lenses: a flat disc or rectangle on the front or rear face. Lit meshes lie a few
// millimetres behind the unlit ones.
void lampRect(MeshBuilder& b, const std::string& material, Vec3 centre, double w, double h,
              double facingZ, double behind) {
  b.material(material);
  const Vec3 c = centre - Vec3(0, 0, facingZ * behind);
  b.quad(c + Vec3(-w / 2, -h / 2, 0), c + Vec3(w / 2, -h / 2, 0), c + Vec3(w / 2, h / 2, 0),
         c + Vec3(-w / 2, h / 2, 0), {0, 0, facingZ}, {0, 1}, {1, 1}, {1, 0}, {0, 0});
}

void lampDisc(MeshBuilder& b, const std::string& material, Vec3 centre, double r, double facingZ,
              double behind) {
  b.material(material);
  const Vec3 c = centre - Vec3(0, 0, facingZ * behind);
  const uint32_t mid = b.vertex(c, {0, 0, facingZ}, {0.5, 0.5});
  const int n = 20;
  std::vector<uint32_t> ring;
  for (int k = 0; k <= n; ++k) {
    const double a = 2 * kPi * k / n;
    ring.push_back(b.vertex(c + Vec3(std::cos(a) * r, std::sin(a) * r, 0), {0, 0, facingZ},
                            {0.5 + 0.5 * std::cos(a), 0.5 - 0.5 * std::sin(a)}));
  }
  for (int k = 0; k < n; ++k) b.triangle(mid, ring[k], ring[k + 1], {0, 0, facingZ});
}

void lamps(Model& m) {
  const int root = m.node("Lamps");
  const double zf = kFront + 0.012, zr = kRear - 0.012;
  const double lit = 0.004;  // lit meshes sit this far behind the lenses
  auto group = [&](const std::string& name) { return m.node(name, root); };
  auto add = [&](int parent, const std::string& name, auto&& draw) {
    MeshBuilder b;
    draw(b);
    m.meshNode(name, parent, Vec3(0), b.take());
  };
  // Headlamps: dipped (outer) and main beam (inner) in one housing per side.
  const int head = group("Head");
  add(head, "Off", [&](MeshBuilder& b) {
    for (double sx : {-1.0, 1.0}) {
      lampDisc(b, "LensClear", {sx * 1.0, 0.9, zf}, 0.09, 1, 0);
      lampDisc(b, "LensClear", {sx * 0.78, 0.9, zf}, 0.07, 1, 0);
    }
  });
  add(head, "Low", [&](MeshBuilder& b) {
    for (double sx : {-1.0, 1.0}) lampDisc(b, "LampHead", {sx * 1.0, 0.9, zf}, 0.09, 1, lit);
  });
  add(head, "High", [&](MeshBuilder& b) {
    for (double sx : {-1.0, 1.0}) lampDisc(b, "LampHigh", {sx * 0.78, 0.9, zf}, 0.07, 1, lit);
  });
  // Indicators: front corner and rear cluster.
  for (int side = 0; side < 2; ++side) {
    const double sx = side == 0 ? -1 : 1;
    const int g = group(side == 0 ? "IndicatorLeft" : "IndicatorRight");
    auto draw = [&](const std::string& mat, double behind) {
      return [=](MeshBuilder& b) {
        lampRect(b, mat, {sx * 1.1, 1.08, zf}, 0.16, 0.07, 1, behind);
        lampRect(b, mat, {sx * 1.1, 1.55, zr}, 0.14, 0.14, -1, behind);
      };
    };
    add(g, "Off", draw("LensAmber", 0));
    add(g, "On", draw("LampIndicator", lit));
  }
  const int brake = group("Brake");
  auto brakeLamps = [&](const std::string& mat, double behind) {
    return [=](MeshBuilder& b) {
      for (double sx : {-1.0, 1.0}) lampRect(b, mat, {sx * 1.1, 1.25, zr}, 0.14, 0.4, -1, behind);
      lampRect(b, mat, {0, 2.85, zr}, 0.5, 0.05, -1, behind);  // high-level lamp
    };
  };
  add(brake, "Off", brakeLamps("LensRed", 0));
  add(brake, "On", brakeLamps("LampBrake", lit));
  const int reverse = group("Reverse");
  add(reverse, "Off", [&](MeshBuilder& b) {
    for (double sx : {-1.0, 1.0}) lampRect(b, "LensClear", {sx * 1.1, 0.95, zr}, 0.14, 0.12, -1, 0);
  });
  add(reverse, "On", [&](MeshBuilder& b) {
    for (double sx : {-1.0, 1.0})
      lampRect(b, "LampReverse", {sx * 1.1, 0.95, zr}, 0.14, 0.12, -1, lit);
  });
}

// ------------------------------------------------------------------------------------------
// The cab and the saloon.

MeshData floorMesh() {
  MeshBuilder b;
  b.material("Floor");
  const double x0 = -kHalfWidth + kSkin, x1 = kHalfWidth - kSkin;
  b.quadMetric({x0, kFloorTop, kRear + kSkin}, {0, 0, 12 - 2 * kSkin}, {x1 - x0, 0, 0}, {0, 1, 0},
               1.0);
  // The raised driver's platform and the rear step over the engine.
  b.material("Housing");
  b.box({-0.72, kFloorTop + 0.12, 5.0}, {1.0, 0.24, 1.9});
  b.box({0, kFloorTop + 0.15, -5.0}, {2 * kHalfWidth - 2 * kSkin, 0.3, 1.9});
  return b.take();
}

MeshData ceiling() {
  MeshBuilder b;
  b.material("Headliner");
  const double x0 = -kHalfWidth + kSkin, x1 = kHalfWidth - kSkin, y = kRoofBottom - 0.005;
  b.quad({x0, y, kRear + kSkin}, {x1, y, kRear + kSkin}, {x1, y, kFront - kSkin},
         {x0, y, kFront - kSkin}, {0, -1, 0}, {0, 0}, {1, 0}, {1, 12}, {0, 12});
  b.material("CeilingLight");
  for (double sx : {-1.0, 1.0}) {
    const double xa = sx * 0.7, xb = sx * 0.86, yl = y - 0.004;
    b.quad({xa, yl, -5.5}, {xb, yl, -5.5}, {xb, yl, 4.0}, {xa, yl, 4.0}, {0, -1, 0}, {0, 0}, {1, 0},
           {1, 1}, {0, 1});
  }
  return b.take();
}

MeshData passengerSeat() {
  MeshBuilder b;
  // One seat facing forward (+z), its origin on the floor under the front edge's middle. Kept
  // plain: the saloon holds nearly forty of them.
  b.material("SeatShell");
  b.box({0, 0.44, -0.2}, {0.44, 0.06, 0.44});
  b.box({0, 0.78, -0.43}, {0.44, 0.66, 0.05});
  b.material("SeatFabric");
  b.roundedBox({0, 0.49, -0.2}, {0.42, 0.05, 0.4}, 0.02, 1);
  b.box({0, 0.8, -0.4}, {0.4, 0.56, 0.02});
  b.material("Chrome");
  b.cylinder({0, 0.22, -0.2}, {0, 1, 0}, 0.025, 0.44, 6, false);
  b.cylinder({0, 1.12, -0.43}, {1, 0, 0}, 0.018, 0.4, 6, false);
  return b.take();
}

MeshData passengerSeats() {
  MeshBuilder b;
  const MeshData seat = passengerSeat();
  auto pair = [&](double xCentre, double z, double floorY) {
    for (double dx : {-0.23, 0.23}) b.append(seat, translate({xCentre + dx, floorY, z}));
  };
  // Left side: pairs from behind the driver to the rear platform.
  for (double z = 3.6; z > -3.7; z -= 0.78) pair(-0.72, z, kFloorTop);
  // Right side: between the doors and behind the middle door (the wheelchair bay stays free
  // opposite the middle door's rear half).
  for (double z : {3.6, 2.82}) pair(0.72, z, kFloorTop);
  for (double z : {-1.5, -2.28, -3.06}) pair(0.72, z, kFloorTop);
  // Rear bench on the platform.
  for (double x : {-0.95, -0.48, 0.0, 0.48, 0.95})
    b.append(seat, translate({x, kFloorTop + 0.3, -5.3}));
  pair(-0.72, -4.2, kFloorTop + 0.3);
  pair(0.72, -4.2, kFloorTop + 0.3);
  return b.take();
}

MeshData handrails() {
  MeshBuilder b;
  b.material("Handrail");
  const double h = kRoofBottom - kFloorTop;
  for (double z : {3.9, 1.8, -0.9, -2.7, -4.0})
    for (double x : {-0.42, 0.42}) b.cylinder({x, kFloorTop + h / 2, z}, {0, 1, 0}, 0.018, h, 10);
  // Ceiling rails along both sides.
  for (double x : {-0.42, 0.42}) b.cylinder({x, 2.5, -0.3}, {0, 0, 1}, 0.016, 9.6, 10);
  // The barrier behind the driver.
  b.cylinder({-0.72, 1.3, 4.02}, {1, 0, 0}, 0.018, 1.0, 10);
  b.material("Trim");
  b.box({-0.72, 1.1, 4.0}, {1.0, 1.1, 0.03});
  return b.take();
}

MeshData driverSeat() {
  MeshBuilder b;
  // Origin under the seat's centre, on the platform.
  b.material("Chrome");
  b.cylinder({0, 0.16, 0}, {0, 1, 0}, 0.06, 0.32, 12);
  b.material("DriverSeat");
  b.roundedBox({0, 0.38, 0}, {0.52, 0.12, 0.5}, 0.04, 2);
  MeshBuilder back;
  back.material("DriverSeat");
  back.roundedBox({0, 0.38, 0}, {0.5, 0.76, 0.12}, 0.04, 2);
  back.roundedBox({0, 0.86, 0.02}, {0.3, 0.2, 0.1}, 0.04, 2);  // head rest
  b.append(back.take(), translate({0, 0.42, -0.27}) * rotateX(-10));
  return b.take();
}

MeshData dashboardMesh() {
  MeshBuilder b;
  b.material("Dashboard");
  // The console under the windscreen across the front, and the driver's binnacle.
  b.roundedBox({0, 1.0, kFront - 0.28}, {2 * kHalfWidth - 0.1, 0.4, 0.46}, 0.05, 2);
  b.roundedBox({0.2, 0.75, kFront - 0.35}, {0.8, 0.5, 0.6}, 0.04, 2);  // entry console
  // The binnacle behind the instrument face (see cab()).
  MeshBuilder hood;
  hood.material("Dashboard");
  hood.roundedBox({0, 0, 0.075}, {0.66, 0.34, 0.14}, 0.04, 2);
  b.append(hood.take(), translate(kInstrumentsAt) * rotateX(45));
  return b.take();
}

MeshData needle(double length) {
  MeshBuilder b;
  b.material("Needle");
  b.box({0, length / 2 - 0.012, -0.004}, {0.006, length, 0.003});
  b.material("Dashboard");
  b.cylinder({0, 0, -0.006}, {0, 0, 1}, 0.012, 0.006, 12);
  return b.take();
}

MeshData instrumentFace(const InstrumentLayout& lay) {
  MeshBuilder b;
  b.material("Instruments");
  const double w = lay.width / 2, h = lay.height / 2;
  // Facing the driver (−z); u = 0 at the driver's left.
  b.quad({-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}, {0, 0, -1}, {0, 1}, {1, 1}, {1, 0},
         {0, 0});
  return b.take();
}

MeshData steeringWheel() {
  MeshBuilder b;
  b.material("SteeringWheel");
  // In the wheel's own axes: the wheel turns about y, its face looks along +y.
  b.torus(Vec3(0), Vec3(0, 1, 0), 0.23, 0.02, 36, 10);
  b.cylinder({0, 0.01, 0}, Vec3(0, 1, 0), 0.06, 0.06, 16);
  for (int k = 0; k < 3; ++k) {
    const double a = kPi / 2 + k * 2 * kPi / 3;  // spokes at 12, 4 and 8 o'clock
    const Vec3 dir(std::cos(a), 0, std::sin(a));
    MeshBuilder spoke;
    spoke.material("SteeringWheel");
    spoke.box({0, 0, 0.115}, {0.035, 0.014, 0.17});
    const glm::dmat4 turn = glm::rotate(glm::dmat4(1), std::atan2(dir.x, dir.z), Vec3(0, 1, 0));
    b.append(spoke.take(), turn);
  }
  return b.take();
}

void cab(Model& m) {
  const int root = m.node("Cab");
  m.meshNode("Floor", root, Vec3(0), floorMesh());
  m.meshNode("Ceiling", root, Vec3(0), ceiling());
  m.meshNode("PassengerSeats", root, Vec3(0), passengerSeats());
  m.meshNode("Handrails", root, Vec3(0), handrails());
  m.meshNode("DriverSeat", root, Vec3(-0.75, kFloorTop + 0.24, 4.72), driverSeat());
  const int dash = m.meshNode("Dashboard", root, Vec3(0), dashboardMesh());
  // The instruments face the driver's eye, tilted back 45°; needles turn about their z.
  const InstrumentLayout lay;
  const int inst = m.meshNode("Instruments", dash, kInstrumentsAt, instrumentFace(lay));
  m.nodeAt(inst).rotation = qx(45);
  const int speed = m.meshNode("SpeedNeedle", inst, Vec3(lay.speedX, lay.dialY, 0),
                               needle(lay.dialRadius * 0.85));
  m.nodeAt(speed).rotation = qz(135);  // rests on 0 at the lower left
  const int rpm =
      m.meshNode("RpmNeedle", inst, Vec3(lay.rpmX, lay.dialY, 0), needle(lay.dialRadius * 0.85));
  m.nodeAt(rpm).rotation = qz(135);
  const int fuel =
      m.meshNode("FuelNeedle", inst, Vec3(lay.fuelX, lay.fuelY, 0), needle(lay.fuelRadius * 0.8));
  m.nodeAt(fuel).rotation = qz(-67.5);  // rests on F
  // Steering: the column carries the tilt, so that the wheel turns about its own axis.
  MeshBuilder column;
  column.material("Dashboard");
  column.cylinder({0, -0.2, 0}, {0, 1, 0}, 0.04, 0.36, 12);
  const int col = m.meshNode("SteeringColumn", root, Vec3(-0.75, 1.65, 5.2), column.take());
  m.nodeAt(col).rotation = qx(-60);
  m.meshNode("SteeringWheel", col, Vec3(0), steeringWheel());
}

}  // namespace

Model cityBus(const Livery& livery) {
  Model m("CityBus");
  defineMaterials(m, livery);
  const int body = m.node("Body");
  MeshBuilder glassSides, screen;
  {
    MeshBuilder left, right;
    sideWall(left, glassSides, false);
    sideWall(right, glassSides, true);
    m.meshNode("PanelLeft", body, Vec3(0), left.take());
    m.meshNode("PanelRight", body, Vec3(0), right.take());
  }
  m.meshNode("PanelFront", body, Vec3(0), frontWall(screen));
  m.meshNode("PanelRear", body, Vec3(0), rearWall(glassSides));
  m.meshNode("Roof", body, Vec3(0), roof());
  m.meshNode("Glass", body, Vec3(0), glassSides.take());
  m.meshNode("Windscreen", body, Vec3(0), screen.take());
  m.meshNode("FrontBumper", body, Vec3(0), bumper(kFront, 1));
  m.meshNode("RearBumper", body, Vec3(0), bumper(kRear, -1));
  m.meshNode("Underbody", body, Vec3(0), underbody());
  m.meshNode("MirrorLeft", body, Vec3(0), mirror(-1));
  m.meshNode("MirrorRight", body, Vec3(0), mirror(1));
  m.meshNode("DestinationSign", body, Vec3(0), destinationSignMesh());
  for (auto [name, z] :
       {std::pair{"FrontDoor", kFrontDoorZ}, std::pair{"MiddleDoor", kMiddleDoorZ}}) {
    const int door = m.node(name, body, Vec3(kHalfWidth - 0.03, 0, z));
    const double leaf = kDoorWidth / 2;
    m.meshNode("LeafFront", door, Vec3(0, 0, leaf / 2), doorLeaf(leaf));
    m.meshNode("LeafRear", door, Vec3(0, 0, -leaf / 2), doorLeaf(leaf));
  }
  lamps(m);
  cab(m);
  return m;
}

Model busWheel(bool twin) {
  Model m(twin ? "CityBusWheelRear" : "CityBusWheelFront");
  m.setMaterial("Tyre", plastic(rgba("#1c1c1e"), 0.92));
  m.setMaterial("Rim", metal(rgba("#b8bcc0"), 0.4));
  m.setMaterial("Hub", metal(rgba("#5a5e63"), 0.5));
  const double r = 0.5, rimR = 0.29, width = 0.28;
  // A tyre's cross-section about the x axis: (radius, x), walked round the outside.
  auto tyre = [&](MeshBuilder& b, double x) {
    const double hw = width / 2;
    std::vector<Vec2> p;
    p.push_back({rimR, x - hw + 0.02});
    for (int k = 0; k <= 8; ++k) {  // rounded shoulders
      const double a = -kPi / 2 + kPi * k / 8;
      p.push_back({r - 0.06 + 0.06 * std::cos(a), x + std::sin(a) * hw});
    }
    p.push_back({rimR, x + hw - 0.02});
    // From the inner bead across the tread to the outer bead: the lathe's normals face out.
    b.material("Tyre");
    b.lathe(Vec3(0), Vec3(1, 0, 0), p, 40, true);
  };
  MeshBuilder b;
  const double outer = twin ? 0.15 : 0.0;  // outer tyre's centre from the wheel centre
  tyre(b, outer);
  if (twin) tyre(b, -0.15);
  // The rim's outer face: a dish with a hub and stud ring, facing +x.
  b.material("Rim");
  const double face = outer + width / 2 - 0.04;
  b.lathe(Vec3(0), Vec3(1, 0, 0),
          {{rimR, face - 0.05},
           {rimR, face},
           {0.24, face - 0.03},
           {0.12, face - 0.06},
           {0.0, face - 0.06}},
          32, false);
  b.material("Hub");
  b.cylinder({face - 0.03, 0, 0}, Vec3(1, 0, 0), 0.09, 0.08, 16);
  for (int k = 0; k < 10; ++k) {
    const double a = 2 * kPi * k / 10;
    b.cylinder({face - 0.04, std::cos(a) * 0.14, std::sin(a) * 0.14}, Vec3(1, 0, 0), 0.012, 0.06,
               6);
  }
  m.meshNode("Wheel", -1, Vec3(0), b.take());
  return m;
}

}  // namespace modelgen
