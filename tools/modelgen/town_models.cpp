/*
 * Draws small sign images in code and assembles street furniture from boxes, cylinders, lathed
 * profiles and textured quads, with y up. Each model function registers its materials and any
 * images by name, fills a MeshBuilder for a part and hands the result of take() to meshNode(),
 * which hangs it in the node tree. material() has to come before the shapes it colours, because a
 * builder adds to the surface chosen last. Textured faces stand a few millimetres off the boxes
 * behind them so that the two do not flicker.
 */
#include "tools/modelgen/town_models.h"

#include <cmath>
#include <numbers>

#include "tools/modelgen/image.h"
#include "tools/modelgen/materials.h"

namespace modelgen {

namespace {

constexpr double kPi = std::numbers::pi;

// The stop's pictogram: a white bus on blue with "PARADA" under it.
Image stopBoard() {
  Image img(128, 160, hex("#1f4fa8"));
  img.frame(0, 0, 128, 160, 5, hex("#f4f4f0"));
  const Rgba white = hex("#f4f4f0");
  img.fill(24, 30, 104, 84, white);          // body
  img.fill(30, 38, 98, 58, hex("#1f4fa8"));  // windows
  // Pillars start at x 46, 63, 80 and 97; the last runs past the windows' edge at 98 and merges
  // with the white body.
  for (int x = 46; x < 98; x += 17) img.fill(x, 38, x + 3, 58, white);
  img.disc(42, 86, 8, white);
  img.disc(86, 86, 8, white);
  img.disc(42, 86, 3.5, hex("#1f4fa8"));
  img.disc(86, 86, 3.5, hex("#1f4fa8"));
  img.text("PARADA", 64, 136, 24, white, Image::Font::SansBold, Image::Align::Centre);
  return img;
}

// The shelter's fascia: the operator's name along the roof edge.
Image fascia() {
  Image img(256, 32, hex("#1f4fa8"));
  img.fill(0, 26, 256, 32, hex("#f2c31c"));
  img.text("ÔNIBUS", 128, 21, 18, hex("#f4f4f0"), Image::Font::SansBold, Image::Align::Centre);
  return img;
}

// A route map panel: a street grid with a coloured line.
Image mapPanel() {
  Image img(64, 128, hex("#f4f2ea"));
  img.fill(0, 0, 64, 14, hex("#1f4fa8"));
  // Streets lie 22 pixels apart downwards and 13 across. The route and its stops are drawn
  // afterwards so that they cover the grid.
  for (int i = 0; i < 5; ++i) {
    img.fill(4, 20 + i * 22, 60, 22 + i * 22, hex("#c9c6bc"));
    img.fill(6 + i * 13, 16, 8 + i * 13, 124, hex("#c9c6bc"));
  }
  img.line(8, 118, 8, 40, 3, hex("#d23a2a"));
  img.line(8, 40, 58, 40, 3, hex("#d23a2a"));
  for (double y : {118.0, 84.0, 40.0}) img.disc(8, y, 4, hex("#d23a2a"));
  return img;
}

// A textured rectangle facing `n`, its image upright and reading the right way from there.
void texturedQuad(MeshBuilder& b, Vec3 centre, Vec3 n, double w, double h) {
  // `n` must be a horizontal unit vector: with a vertical one the cross product below vanishes and
  // the quad collapses to a line.
  const Vec3 up{0, 1, 0};
  // Seen from the front (looking along −n) the viewer's right, in the game's left-handed axes.
  const Vec3 right = glm::cross(up, -n);
  // For n = (0, 0, 1), `right` is (−1, 0, 0): a viewer facing −z has +x on the left.
  const Vec3 r = right * (0.5 * w), u = up * (0.5 * h);
  // Corners run from the viewer's bottom left to bottom right, top right and top left; v is 1 at
  // the bottom because image rows count from the top.
  b.quad(centre - r - u, centre + r - u, centre + r + u, centre - r + u, n, {0, 1}, {1, 1}, {1, 0},
         {0, 0});
}

}  // namespace

Model busShelter() {
  Model m("BusShelter");
  m.setMaterial("Frame", metal(rgba("#3b4046"), 0.45));
  m.setMaterial("Roof", plastic(rgba("#d8dadc"), 0.6));
  m.setMaterial("Glass", glass(rgba("#b8d0d8", 0.22)));
  m.setMaterial("Bench", plastic(rgba("#8a5a3a"), 0.7));
  m.setImage("Fascia", fascia().png());
  m.setImage("Map", mapPanel().png());
  // Images and materials have separate name tables, so both can be called "Fascia". White as base
  // colour leaves the image's colours unchanged.
  MaterialDef sign = plastic(Vec4(1), 0.5);
  sign.baseColorImage = "Fascia";
  m.setMaterial("Fascia", sign);
  MaterialDef map = plastic(Vec4(1), 0.4);
  map.baseColorImage = "Map";
  map.emissive = Vec3(0.25, 0.25, 0.24);  // a back-lit panel
  // glTF multiplies the emissive colour by this image, so the drawing glows in its own colours
  // instead of the panel lighting up evenly.
  map.emissiveImage = "Map";
  m.setMaterial("Map", map);

  const double L = 4.2, D = 1.5, H = 2.55;
  const double back = -0.5 * D, front = 0.5 * D;
  const int root = m.node("Shelter");
  {
    MeshBuilder b;
    b.material("Frame");
    for (double x : {-0.5 * L, 0.5 * L}) {
      b.box({x, 0.5 * H, back + 0.04}, {0.08, H, 0.08});
      b.box({x, 0.5 * H, front - 0.04}, {0.08, H, 0.08});
      b.box({x, H - 0.05, 0}, {0.08, 0.1, D});  // roof beams
    }
    b.box({0, H - 0.05, back + 0.04}, {L, 0.1, 0.08});
    b.box({0, 0.12, back + 0.04}, {L, 0.08, 0.06});  // bottom rail of the back glass
    m.meshNode("Frame", root, Vec3(0), b.take());
  }
  {
    MeshBuilder b;
    b.material("Roof");
    // Depth 2.0 shifted 0.1 forward gives z from −0.9 to 1.1, an overhang of 0.15 at the back and
    // 0.35 in front. The underside, at H, rests on the posts.
    b.box({0, H + 0.04, 0.1}, {L + 0.3, 0.08, D + 0.5});
    m.meshNode("Roof", root, Vec3(0), b.take());
  }
  {
    MeshBuilder b;
    b.material("Fascia");
    // The 0.35 repeats the roof's front overhang and must change with it; the 0.005 holds the sign
    // clear of the roof's edge.
    const double y = H + 0.04, z = front + 0.35 + 0.005;
    texturedQuad(b, {0, y, z}, {0, 0, 1}, L + 0.3, 0.3);
    m.meshNode("Fascia", root, Vec3(0), b.take());
  }
  {
    MeshBuilder b;
    b.material("Glass");
    // The pane fills its opening exactly: from the rail's top at 0.16 to the beam's underside at
    // 2.45, and between the posts' inner faces at x = ±2.06.
    b.box({0, 0.5 * (0.16 + H - 0.1), back + 0.04}, {L - 0.08, H - 0.26, 0.012});
    m.meshNode("BackGlass", root, Vec3(0), b.take());
    MeshBuilder s;
    s.material("Glass");
    s.box({0.5 * L, 0.5 * (0.16 + H - 0.1), back + 0.45}, {0.012, H - 0.26, 0.82});
    m.meshNode("SideGlass", root, Vec3(0), s.take());
  }
  {
    // The route map at the upstream end, both faces.
    MeshBuilder b;
    b.material("Frame");
    // The case is 0.06 thick, so its faces lie 0.03 from the centre and the maps, at 0.035, stand
    // just outside them.
    b.box({-0.5 * L, 1.25, back + 0.45}, {0.06, 1.9, 0.86});
    b.material("Map");
    texturedQuad(b, {-0.5 * L + 0.035, 1.3, back + 0.45}, {1, 0, 0}, 0.78, 1.6);
    texturedQuad(b, {-0.5 * L - 0.035, 1.3, back + 0.45}, {-1, 0, 0}, 0.78, 1.6);
    m.meshNode("MapPanel", root, Vec3(0), b.take());
  }
  // The bench along the back, leaving the front of the shelter open for standing passengers.
  const double benchLength = 2.4, seatY = 0.46, seatZ = back + 0.32;
  {
    MeshBuilder b;
    b.material("Bench");
    b.box({0.3, seatY, seatZ}, {benchLength, 0.05, 0.4});
    b.material("Frame");
    for (double x : {0.3 - 0.5 * benchLength + 0.2, 0.3 + 0.5 * benchLength - 0.2})
      b.box({x, 0.5 * seatY, seatZ}, {0.05, seatY, 0.32});
    m.meshNode("Bench", root, Vec3(0), b.take());
  }
  const int seats = m.node("Seats", -1);
  // Splits the bench into three equal places with a node in the middle of each, at x = −0.5, 0.3
  // and 1.1, just above the board's top at 0.485.
  for (int i = 0; i < 3; ++i)
    m.node("Seat" + std::to_string(i), seats,
           {0.3 - 0.5 * benchLength + benchLength * (i + 0.5) / 3, seatY + 0.03, seatZ});
  m.node("WaitingArea", -1, {0, 0, front - 0.5});
  return m;
}

Model busStopSign() {
  Model m("BusStopSign");
  m.setMaterial("Pole", metal(rgba("#8c9196"), 0.4));
  m.setImage("Board", stopBoard().png());
  MaterialDef board = plastic(Vec4(1), 0.45);
  board.baseColorImage = "Board";
  m.setMaterial("Board", board);
  m.setMaterial("Edge", plastic(rgba("#1f4fa8"), 0.5));
  const double h = 2.9;
  {
    MeshBuilder b;
    b.material("Pole");
    b.cylinder({0, 0.5 * h, 0}, {0, 1, 0}, 0.035, h, 10);
    m.meshNode("Pole", -1, Vec3(0), b.take());
  }
  {
    // The board across the pavement so that it reads from a bus coming along the street.
    MeshBuilder b;
    const double w = 0.5, bh = 0.625, y = h - 0.38, x = 0.06 + 0.5 * w;
    b.material("Edge");
    b.box({x, y, 0}, {w, bh, 0.02});
    b.material("Board");
    // Each picture is 0.02 smaller than the board, which leaves a 1 cm rim of "Edge" visible. The
    // opposite normals make the text read correctly from both sides instead of mirrored.
    texturedQuad(b, {x, y, 0.011}, {0, 0, 1}, w - 0.02, bh - 0.02);
    texturedQuad(b, {x, y, -0.011}, {0, 0, -1}, w - 0.02, bh - 0.02);
    m.meshNode("Board", -1, Vec3(0), b.take());
  }
  return m;
}

Model signalHead() {
  Model m("SignalHead");
  m.setMaterial("Housing", plastic(rgba("#1d2024"), 0.55));
  m.setMaterial("Backplate", plastic(rgba("#111214"), 0.8));
  m.setMaterial("Border", plastic(rgba("#e8e4d8"), 0.6));
  m.setMaterial("LensOff", lens(rgba("#2a2a2a")));
  m.setMaterial("RedOff", lens(rgba("#3a1512")));
  m.setMaterial("AmberOff", lens(rgba("#3a2a0e")));
  m.setMaterial("GreenOff", lens(rgba("#0f3320")));
  m.setMaterial("RedLit", lens(rgba("#ff3b2f"), {1.0, 0.15, 0.08}));
  m.setMaterial("AmberLit", lens(rgba("#ffb020"), {1.0, 0.6, 0.05}));
  m.setMaterial("GreenLit", lens(rgba("#3dff7a"), {0.1, 1.0, 0.35}));
  const double w = 0.32, h = 0.95, d = 0.24, pitch = 0.3;
  {
    MeshBuilder b;
    b.material("Housing");
    b.box({0, 0, 0.5 * d}, {w, h, d});
    b.material("Backplate");
    b.box({0, 0, 0.01}, {w + 0.24, h + 0.24, 0.02});
    b.material("Border");
    // Reaches 2 cm past the backplate on every side but lies behind its front face, so from the
    // front it shows as a thin outline.
    b.box({0, 0, -0.001}, {w + 0.28, h + 0.28, 0.012});
    m.meshNode("Housing", -1, Vec3(0), b.take());
  }
  {
    MeshBuilder b;
    b.material("Housing");
    for (int i = -1; i <= 1; ++i) {
      const double y = i * pitch;
      // A hood over each lamp: a top and two cheeks standing out from the face.
      b.box({0, y + 0.13, d + 0.09}, {0.26, 0.015, 0.18});
      b.box({-0.125, y + 0.05, d + 0.09}, {0.012, 0.16, 0.18});
      b.box({0.125, y + 0.05, d + 0.09}, {0.012, 0.16, 0.18});
    }
    m.meshNode("Visors", -1, Vec3(0), b.take());
  }
  const char* names[3] = {"Red", "Amber", "Green"};
  for (int i = 0; i < 3; ++i) {
    const double y = (1 - i) * pitch;
    // The group sits on the housing's front face at the lamp's centre; its discs are addressed as,
    // for example, Red/Off and Red/Lit.
    const int group = m.node(names[i], -1, {0, y, d});
    MeshBuilder off;
    off.material(std::string(names[i]) + "Off");
    off.cylinder({0, 0, 0.01}, {0, 0, 1}, 0.1, 0.02, 14);
    m.meshNode("Off", group, Vec3(0), off.take());
    MeshBuilder lit;
    lit.material(std::string(names[i]) + "Lit");
    // Slightly wider than the Off disc and 6 mm further forward, so it covers that disc when both
    // are drawn. Showing or hiding Lit is enough to switch the lamp.
    lit.cylinder({0, 0, 0.016}, {0, 0, 1}, 0.102, 0.02, 14);
    m.meshNode("Lit", group, Vec3(0), lit.take());
  }
  return m;
}

// `poleHeight` has to exceed 0.6, where the base's taper ends, or the pole's profile would turn
// back down. The arm reaches out along +z.
Model streetLamp(double poleHeight, double reach) {
  Model m("StreetLamp");
  m.setMaterial("Metal", metal(rgba("#4b5055"), 0.45));
  m.setMaterial("Housing", plastic(rgba("#5a5f64"), 0.5));
  m.setMaterial("LensOff", lens(rgba("#c9ccc8")));
  m.setMaterial("LensLit", lens(rgba("#fff4dc"), {1.0, 0.85, 0.6}));
  {
    MeshBuilder b;
    b.material("Metal");
    // A tapered pole on a base.
    b.lathe(
        Vec3(0), {0, 1, 0},
        {{0.0, 0.0}, {0.16, 0.0}, {0.16, 0.5}, {0.1, 0.6}, {0.07, poleHeight}, {0.0, poleHeight}},
        12, false);
    m.meshNode("Pole", -1, Vec3(0), b.take());
  }
  {
    // The arm rises a little and bends out over the road.
    MeshBuilder b;
    b.material("Metal");
    const int steps = 4;
    Vec3 prev{0, poleHeight - 0.3, 0};
    for (int i = 1; i <= steps; ++i) {
      const double t = double(i) / steps;
      // A quarter sine: the four steps rise by about 0.13, 0.11, 0.08 and 0.03, so the arm starts
      // steeply and levels out.
      const Vec3 p{0, poleHeight - 0.3 + 0.35 * std::sin(t * kPi * 0.5), reach * t};
      const Vec3 d = p - prev;
      // The extra 0.02 lengthens the segment by 1 cm at both ends, so the uncapped pieces overlap
      // where the arm bends.
      b.cylinder(0.5 * (p + prev), glm::normalize(d), 0.04, glm::length(d) + 0.02, 8, false);
      prev = p;
    }
    m.meshNode("Arm", -1, Vec3(0), b.take());
  }
  const Vec3 headAt{0, poleHeight + 0.02, reach};
  const int head = m.node("Head", -1, headAt);
  {
    MeshBuilder b;
    b.material("Housing");
    b.roundedBox({0, 0, 0.05}, {0.34, 0.14, 0.72}, 0.05, 1);
    m.meshNode("Housing", head, Vec3(0), b.take());
    MeshBuilder off;
    off.material("LensOff");
    off.box({0, -0.075, 0.05}, {0.26, 0.012, 0.56});
    m.meshNode("LensOff", head, Vec3(0), off.take());
    MeshBuilder lit;
    lit.material("LensLit");
    // Hangs 5 mm lower than the unlit pane and is a little larger, so it hides that pane when
    // shown.
    lit.box({0, -0.08, 0.05}, {0.262, 0.012, 0.562});
    m.meshNode("LensLit", head, Vec3(0), lit.take());
  }
  m.node("LightPoint", -1, headAt - Vec3(0, 0.25, 0));
  return m;
}

Model trafficCone() {
  Model m("TrafficCone");
  m.setMaterial("Orange", plastic(rgba("#f0601c"), 0.6));
  m.setMaterial("Band", plastic(rgba("#f2f2ee"), 0.3));
  m.setMaterial("Base", plastic(rgba("#23262a"), 0.9));
  {
    MeshBuilder b;
    b.material("Base");
    b.box({0, 0.015, 0}, {0.38, 0.03, 0.38});
    m.meshNode("Base", -1, Vec3(0), b.take());
  }
  {
    // Radius falls linearly from 0.14 at the base to 0.03 at the top (0.5 m); two white bands.
    MeshBuilder b;
    // r(0.03) = 0.14 and r(0.5) = 0.03. Neighbouring rings use the same radius at their shared
    // cut, for instance about 0.096 at 0.22, so no gap opens between them.
    auto r = [](double y) { return 0.14 - (0.11 / 0.47) * (y - 0.03); };
    const double cuts[] = {0.03, 0.22, 0.29, 0.36, 0.41, 0.5};
    // Six cuts make five rings; rings 1 (0.22 to 0.29) and 3 (0.36 to 0.41) are the white bands.
    for (int i = 0; i + 1 < 6; ++i) {
      b.material(i == 1 || i == 3 ? "Band" : "Orange");
      const double y0 = cuts[i], y1 = cuts[i + 1];
      std::vector<Vec2> profile{{r(y0), y0}, {r(y1), y1}};
      // A last point at radius 0 closes the top.
      if (i == 4) profile.push_back({0.0, y1});
      b.lathe(Vec3(0), {0, 1, 0}, profile, 16);
    }
    m.meshNode("Cone", -1, Vec3(0), b.take());
  }
  return m;
}

// Bays are meant to stand side by side, kCanopyBayLength apart. A bay has a column at its −x end
// and relies on its neighbour for the other, so the last one needs `closingColumn`: three bays
// then have 1 + 1 + 2 = 4 columns.
Model terminalCanopyBay(double depth, double height, bool closingColumn) {
  Model m(closingColumn ? "TerminalCanopyEnd" : "TerminalCanopyBay");
  m.setMaterial("Frame", metal(rgba("#3b4046"), 0.45));
  m.setMaterial("Roof", plastic(rgba("#d8dadc"), 0.6));
  m.setMaterial("Soffit", plastic(rgba("#b9bcbf"), 0.7));
  m.setMaterial("Glass", glass(rgba("#b8d0d8", 0.22)));
  m.setMaterial("Bench", plastic(rgba("#8a5a3a"), 0.7));
  m.setImage("Fascia", fascia().png());
  MaterialDef sign = plastic(Vec4(1), 0.5);
  sign.baseColorImage = "Fascia";
  m.setMaterial("Fascia", sign);
  const double L = kCanopyBayLength, back = -0.5 * depth, front = 0.5 * depth;
  const int root = m.node("Canopy");
  {
    // A roof sloping gently to the back (rain runs off away from the bay), its soffit lighter.
    MeshBuilder b;
    b.material("Roof");
    b.box({0, height + 0.1, 0}, {L, 0.12, depth + 0.4});
    b.material("Soffit");
    b.box({0, height - 0.0, 0}, {L, 0.08, depth + 0.3});
    m.meshNode("Roof", root, Vec3(0), b.take());
  }
  {
    MeshBuilder b;
    b.material("Fascia");
    texturedQuad(b, {0, height + 0.05, front + 0.2 + 0.005}, {0, 0, 1}, L, 0.3);
    texturedQuad(b, {0, height + 0.05, back - 0.2 - 0.005}, {0, 0, -1}, L, 0.3);
    m.meshNode("Fascia", root, Vec3(0), b.take());
  }
  {
    // Columns along the back, with a strut out to the front beam that carries the roof.
    MeshBuilder b;
    b.material("Frame");
    std::vector<double> xs{-0.5 * L};
    if (closingColumn) xs.push_back(0.5 * L);
    for (double x : xs) {
      b.box({x, 0.5 * height, back + 0.15}, {0.16, height, 0.16});
      // The strut climbs from the column, 1 m below `height`, into the front beam, whose section
      // spans height − 0.17 to height − 0.03 and so hides the uncapped end.
      const Vec3 a{x, height - 1.0, back + 0.15}, c{x, height - 0.08, front - 0.2};
      b.cylinder(0.5 * (a + c), glm::normalize(c - a), 0.05, glm::length(c - a), 8, false);
    }
    b.box({0, height - 0.1, front - 0.2}, {L, 0.14, 0.12});  // front beam
    b.box({0, height - 0.1, back + 0.15}, {L, 0.14, 0.12});  // back beam
    m.meshNode("Columns", root, Vec3(0), b.take());
  }
  {
    MeshBuilder b;
    b.material("Glass");
    // Runs from 0.3 above the ground to 0.3 below `height`, which therefore has to be more than
    // 0.6.
    b.box({0, 0.3 + 0.5 * (height - 0.6), back + 0.15}, {L - 0.2, height - 0.6, 0.012});
    m.meshNode("BackGlass", root, Vec3(0), b.take());
  }
  {
    MeshBuilder b;
    b.material("Bench");
    b.box({0, 0.46, back + 0.5}, {3.0, 0.05, 0.4});
    b.material("Frame");
    for (double x : {-1.3, 1.3}) b.box({x, 0.23, back + 0.5}, {0.05, 0.46, 0.32});
    m.meshNode("Bench", root, Vec3(0), b.take());
  }
  return m;
}

}  // namespace modelgen
