#include "tools/modelgen/vehicle_textures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace modelgen {

namespace {

constexpr double kPi = std::numbers::pi;

// Draws one side into rows [y0, y0 + h) of `img`; `frontRight` puts the bus's front at the
// image's right.
void drawSide(Image& img, int y0, int h, const Livery& l, const SidePanelSpan& s, bool frontRight) {
  const int w = img.width();
  auto row = [&](double metres) {  // height above the ground to a pixel row
    return y0 + static_cast<int>(std::round((s.top - metres) / (s.top - s.bottom) * h));
  };
  // Distance from the rear in metres to a pixel column.
  auto col = [&](double fromRear) {
    const double t = fromRear / s.length;
    return static_cast<int>(std::round((frontRight ? t : 1 - t) * w));
  };
  img.fill(0, y0, w, y0 + h, l.base);
  // Window band, a little larger than the openings so that a dark frame shows round them.
  img.fill(0, row(s.windowTop + 0.08), w, row(s.windowBottom - 0.07), l.band);
  // Skirt.
  img.fill(0, row(0.78), w, y0 + h, l.skirt);
  // A stripe that sweeps up towards the front: from the skirt line at the rear to the belt at
  // the front.
  const double px = s.length / w;
  for (int i = 0; i < w; ++i) {
    const double fromRear = (frontRight ? i + 0.5 : w - i - 0.5) * px;
    const double t = std::clamp((fromRear - 2.0) / (s.length - 3.0), 0.0, 1.0);
    const double centre = 0.86 + (s.beltHeight - 0.2 - 0.86) * t * t;
    const double half = 0.06 + 0.05 * t;
    img.fill(i, row(centre + half), i + 1, row(centre - half), l.accent);
    img.fill(i, row(centre - half - 0.03), i + 1, row(centre - half - 0.015), l.base);
  }
  // Fleet name between the axles and number near the front, reading left to right.
  const double textHeight = 0.22 / (s.top - s.bottom) * h;
  img.text(l.fleetName, col(s.length * 0.45), row(1.05), textHeight, l.band, Image::Font::SansBold,
           Image::Align::Centre);
  const int numberAt = col(s.length - 0.9);
  img.text(l.fleetNumber, numberAt, row(1.95), textHeight * 0.8, Rgba{1, 1, 1, 1},
           Image::Font::SansBold, Image::Align::Centre);
}

}  // namespace

Livery municipalLivery() {
  return {"municipal",    hex("#f2c31c"),         hex("#1d2429"), hex("#1f4e9c"),
          hex("#26313b"), "TRANSPORTE MUNICIPAL", "1024"};
}

Livery intercityLivery() {
  return {"intercity",    hex("#f4f4f0"),   hex("#22262a"), hex("#c8202e"),
          hex("#8f1420"), "VIAÇÃO LITORAL", "2207"};
}

Image liveryImage(const Livery& l, const SidePanelSpan& span) {
  Image img(1024, 512);
  drawSide(img, 0, 256, l, span, true);
  drawSide(img, 256, 256, l, span, false);
  return img;
}

Image destinationSign(const std::string& line, const std::string& text) {
  // The message is drawn as a mask at the LED pitch, then each LED is a dot.
  const int pitch = 4, cols = 192, rows = 24;
  Image mask(cols, rows, {0, 0, 0, 1});
  mask.text(line, 3, rows - 5, 20, {1, 1, 1, 1}, Image::Font::SansBold);
  const double lineWidth = mask.textWidth(line, 20) + 12;
  mask.text(text, lineWidth + (cols - lineWidth) / 2, rows - 6, 16, {1, 1, 1, 1},
            Image::Font::SansBold, Image::Align::Centre);
  Image img(cols * pitch, rows * pitch, hex("#0b0b0b"));
  const Rgba lit = hex("#ffb020"), dark = hex("#2a1c0c");
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      const double on = mask.get(x, y).r > 0.45 ? 1.0 : 0.0;
      img.disc(x * pitch + pitch / 2.0, y * pitch + pitch / 2.0, pitch * 0.38, mix(dark, lit, on));
    }
  }
  return img;
}

Image instrumentPanel(const InstrumentLayout& lay) {
  const int w = 512, h = 256;
  const double ppm = w / lay.width;  // pixels per metre
  Image img(w, h, hex("#15171a"));
  img.gradient(0, 0, w, h, hex("#202328"), hex("#0e1013"));
  auto px = [&](double x) { return w / 2.0 + x * ppm; };
  auto py = [&](double y) { return h / 2.0 - y * ppm; };
  const Rgba face = hex("#08090b"), white = {0.95, 0.95, 0.95, 1}, red = hex("#e03a2a");

  // A dial: zero at the lower left, full scale at the lower right, clockwise.
  auto dial = [&](double cx, double cy, double r, int max, int major, int minor, double labelDiv,
                  const std::string& unit, double redFrom) {
    img.disc(cx, cy, r + 4, hex("#3a3f46"));
    img.disc(cx, cy, r, face);
    for (int v = 0; v <= max; v += minor) {
      const double t = static_cast<double>(v) / max;
      const double a = kPi * 1.25 - t * kPi * 1.5;  // from 225° down to −45°
      const bool isMajor = v % major == 0;
      const double r0 = r * (isMajor ? 0.80 : 0.87), r1 = r * 0.95;
      const Rgba c = v >= redFrom ? red : white;
      img.line(cx + std::cos(a) * r0, cy - std::sin(a) * r0, cx + std::cos(a) * r1,
               cy - std::sin(a) * r1, isMajor ? 3.0 : 1.5, c);
      if (isMajor) {
        const double rl = r * 0.62;
        char label[16];
        std::snprintf(label, sizeof label, "%d", static_cast<int>(std::lround(v / labelDiv)));
        img.text(label, cx + std::cos(a) * rl, cy - std::sin(a) * rl + r * 0.07, r * 0.2, c,
                 Image::Font::SansBold, Image::Align::Centre);
      }
    }
    img.text(unit, cx, cy + r * 0.5, r * 0.16, hex("#9aa3ad"), Image::Font::Sans,
             Image::Align::Centre);
    img.disc(cx, cy, r * 0.08, hex("#30343a"));
  };
  const double r = lay.dialRadius * ppm;
  dial(px(lay.speedX), py(lay.dialY), r, lay.speedMax, 20, 5, 1, "km/h", 1e9);
  dial(px(lay.rpmX), py(lay.dialY), r, lay.rpmMax, 500, 100, 100, "x100 rpm", 2400);

  // Fuel: "F" at the upper right, "E" at the upper left, 135° apart.
  const double fx = px(lay.fuelX), fy = py(lay.fuelY), fr = lay.fuelRadius * ppm;
  img.disc(fx, fy, fr + 3, hex("#3a3f46"));
  img.disc(fx, fy, fr, face);
  for (int k = 0; k <= 4; ++k) {
    const double a = kPi / 2 + (67.5 - k * 33.75) * kPi / 180;  // E (left) … F (right)
    const Rgba c = k == 0 ? red : white;
    img.line(fx + std::cos(a) * fr * 0.7, fy - std::sin(a) * fr * 0.7, fx + std::cos(a) * fr * 0.92,
             fy - std::sin(a) * fr * 0.92, 2.0, c);
  }
  img.text("E", fx - fr * 0.55, fy + fr * 0.05, fr * 0.32, red, Image::Font::SansBold,
           Image::Align::Centre);
  img.text("F", fx + fr * 0.55, fy + fr * 0.05, fr * 0.32, white, Image::Font::SansBold,
           Image::Align::Centre);
  img.text("FUEL", fx, fy + fr * 0.6, fr * 0.25, hex("#9aa3ad"), Image::Font::Sans,
           Image::Align::Centre);

  // Warning lamps along the bottom (unlit colours).
  struct Lamp {
    const char* label;
    const char* colour;
  };
  const Lamp lamps[] = {{"P", "#5a1a14"},    {"STOP", "#5a1a14"}, {"DOOR", "#5a3a10"},
                        {"BATT", "#5a1a14"}, {"OIL", "#5a3a10"},  {"<  >", "#1a4a20"}};
  const int n = static_cast<int>(sizeof lamps / sizeof lamps[0]);
  for (int i = 0; i < n; ++i) {
    const double x = w * (0.12 + 0.76 * i / (n - 1));
    img.fill(static_cast<int>(x - 24), h - 30, static_cast<int>(x + 24), h - 8,
             hex(lamps[i].colour));
    img.text(lamps[i].label, x, h - 13, 13, hex("#c8c8c8"), Image::Font::SansBold,
             Image::Align::Centre);
  }
  return img;
}

Image floorTexture() {
  Image img(128, 128, hex("#4d5257"));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) img.disc(x * 16 + 8 + (y % 2) * 8, y * 16 + 8, 3.2, hex("#5d6268"));
  img.grain(0.05, 11);
  return img;
}

Image seatFabric(Rgba base, Rgba fleck) {
  Image img(64, 64, base);
  for (int y = 0; y < 64; y += 4)
    for (int x = (y / 4) % 2 * 2; x < 64; x += 4) img.fill(x, y, x + 1, y + 1, fleck);
  img.grain(0.08, 3);
  return img;
}

}  // namespace modelgen
