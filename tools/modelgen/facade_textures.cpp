/*
 * Paints building walls, one horizontal band for each row of FacadeRows. facadeTexture picks the
 * painters for the kind and hands each its pixel rows, worked out by row(). Each painter first
 * fills its whole band with wall and then lays details over it, so the order of calls inside a
 * painter decides what shows. The shared window() paints glass, and its frame reaches 3 px outside
 * the rectangle it is given.
 */
#include "tools/modelgen/facade_textures.h"

#include <cmath>

namespace modelgen {

namespace {

constexpr int kW = FacadeRows::kWidth;

// Rounds rather than truncates, so a fraction such as 288/512 comes back as row 288 whatever the
// floating-point error.
int row(double v) {
  return static_cast<int>(std::lround(v * FacadeRows::kHeight));
}

// A glazed opening: dark glass with a lighter reflection towards the top, a frame, mullions.
void window(Image& img, int x0, int y0, int x1, int y1, Rgba frame, int mullionsAcross,
            int transomAt = -1) {
  img.fill(x0 - 3, y0 - 3, x1 + 3, y1 + 3, frame);
  img.gradient(x0, y0, x1, y1, hex("#5d6f80"), hex("#26313b"));
  // A soft diagonal reflection.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // The band peaks where t is 0.45 of the width. For an 80 px opening that is 36 px from the
      // left in the top row, moving 6 px left for each 10 rows down.
      double t = (x - x0) + 0.6 * (y - y0);
      double band = std::exp(-std::pow((t - 0.45 * (x1 - x0)) / 9.0, 2));
      img.blend(x, y, hex("#9fb2c2"), 0.35 * band);
    }
  // mullionsAcross counts panes: 2 gives one bar in the middle, 1 gives none.
  for (int i = 1; i < mullionsAcross; ++i) {
    int x = x0 + (x1 - x0) * i / mullionsAcross;
    img.fill(x - 1, y0, x + 2, y1, frame);
  }
  // transomAt is an image row, not an offset from y0; the default of -1 means no transom.
  if (transomAt > 0) img.fill(x0, transomAt - 1, x1, transomAt + 2, frame);
}

void shopsUpper(Image& img, int y0, int y1) {
  img.fill(0, y0, kW, y1, hex("#f2eee6"));
  // Pilasters at the bay's edges (they meet the next bay's).
  img.fill(0, y0, 6, y1, hex("#e3ddd2"));
  img.fill(kW - 6, y0, kW, y1, hex("#e3ddd2"));
  const int top = y0 + 22, bottom = y1 - 26;
  window(img, 24, top, kW - 24, bottom, hex("#d9d6d0"), 2, top + 22);
  img.fill(18, bottom + 3, kW - 18, bottom + 9, hex("#cfc9bd"));  // sill
  img.fill(20, top - 9, kW - 20, top - 4, hex("#ddd7cc"));        // lintel
}

void shopFront(Image& img, int y0, int y1, bool door) {
  img.fill(0, y0, kW, y1, hex("#e7e2d8"));
  // The sign band over the shop, darker so that the tint reads as the shop's colour.
  img.fill(0, y0 + 6, kW, y0 + 30, hex("#8a8478"));
  img.fill(0, y0 + 28, kW, y0 + 31, hex("#5e5a52"));
  img.fill(0, y0, 8, y1, hex("#cfc9bd"));  // piers between the shops
  img.fill(kW - 8, y0, kW, y1, hex("#cfc9bd"));
  img.fill(0, y1 - 6, kW, y1, hex("#7b776f"));  // plinth
  const int top = y0 + 40, bottom = y1 - 8;
  if (!door) {
    window(img, 14, top, kW - 14, bottom - 14, hex("#3a3d40"), 2, top + 18);
    // Painted after the window, so it hides the frame's lower edge.
    img.fill(14, bottom - 14, kW - 14, bottom, hex("#4a4d50"));  // stall riser
    // Lit goods behind the glass.
    img.fill(22, bottom - 40, 56, bottom - 20, hex("#b89a6a"));
    img.fill(70, bottom - 34, 104, bottom - 20, hex("#8fa0a8"));
  } else {
    // Narrow side lights of 22 px leave the middle 40 px to the door; their frames stop 2 px short
    // of the door's.
    window(img, 14, top, 36, bottom - 14, hex("#3a3d40"), 1);
    window(img, kW - 36, top, kW - 14, bottom - 14, hex("#3a3d40"), 1);
    img.fill(14, bottom - 14, 36, bottom, hex("#4a4d50"));
    img.fill(kW - 36, bottom - 14, kW - 14, bottom, hex("#4a4d50"));
    // A glazed double door in a dark frame, with handles.
    window(img, 44, top, kW - 44, bottom, hex("#2e3134"), 2, top + 14);
    img.fill(60, top + 60, 62, top + 80, hex("#c8c8c8"));
    img.fill(66, top + 60, 68, top + 80, hex("#c8c8c8"));
  }
}

void housesUpper(Image& img, int y0, int y1, bool ground) {
  img.fill(0, y0, kW, y1, hex("#f4f1ea"));
  // The ground row is 160 px high against 128, so the margins grow and the window becomes 84 px
  // high instead of 72.
  const int top = y0 + (ground ? 40 : 26), bottom = y1 - (ground ? 36 : 30);
  const Rgba shutter = hex("#7f8a86");
  img.fill(18, top, 34, bottom, shutter);  // shutters either side
  img.fill(kW - 34, top, kW - 18, bottom, shutter);
  for (int y = top + 4; y < bottom; y += 6) {
    img.fill(20, y, 32, y + 2, hex("#6a7470"));
    img.fill(kW - 32, y, kW - 20, y + 2, hex("#6a7470"));
  }
  window(img, 40, top, kW - 40, bottom, hex("#ffffff"), 2, top + 16);
  img.fill(34, bottom + 3, kW - 34, bottom + 8, hex("#d8d2c6"));  // sill
  if (ground) img.fill(0, y1 - 14, kW, y1, hex("#a39b8c"));       // plinth
}

void houseDoor(Image& img, int y0, int y1) {
  img.fill(0, y0, kW, y1, hex("#f4f1ea"));
  img.fill(0, y1 - 14, kW, y1, hex("#a39b8c"));
  const int x0 = 36, x1 = kW - 36, top = y0 + 34, bottom = y1 - 10;
  img.fill(x0 - 5, top - 5, x1 + 5, bottom, hex("#d8d2c6"));  // surround
  img.fill(x0, top, x1, bottom, hex("#6b4a32"));              // wooden door
  img.frame(x0 + 6, top + 8, x1 - 6, top + 44, 3, hex("#56392a"));
  img.frame(x0 + 6, top + 52, x1 - 6, bottom - 8, 3, hex("#56392a"));
  // With its 3 px frame this fills the upper panel's moulding exactly.
  window(img, x0 + 12, top + 14, x1 - 12, top + 38, hex("#56392a"), 1);  // fanlight
  img.disc(x1 - 10, top + 62, 2.5, hex("#d8c27a"));                      // knob
  img.fill(x0 - 10, bottom, x1 + 10, y1, hex("#8f887c"));                // step
}

void plain(Image& img, int y0, int y1, Rgba wall, Rgba course) {
  img.fill(0, y0, kW, y1, wall);
  img.fill(0, y0 + 4, kW, y0 + 10, course);
}

}  // namespace

Image facadeTexture(FacadeKind kind) {
  // The four rows cover the full height, so none of this white remains.
  Image img(kW, FacadeRows::kHeight, hex("#ffffff"));
  using R = FacadeRows;
  if (kind == FacadeKind::Shops) {
    shopsUpper(img, row(R::kUpperTop), row(R::kUpperBottom));
    shopFront(img, row(R::kStreetTop), row(R::kStreetBottom), false);
    shopFront(img, row(R::kDoorTop), row(R::kDoorBottom), true);
    plain(img, row(R::kPlainTop), row(R::kPlainBottom), hex("#f2eee6"), hex("#d8d2c6"));
  } else {
    housesUpper(img, row(R::kUpperTop), row(R::kUpperBottom), false);
    housesUpper(img, row(R::kStreetTop), row(R::kStreetBottom), true);
    houseDoor(img, row(R::kDoorTop), row(R::kDoorBottom));
    plain(img, row(R::kPlainTop), row(R::kPlainBottom), hex("#f4f1ea"), hex("#e0dacd"));
  }
  return img;
}

Image skylineTexture() {
  Image img(32, 32, hex("#e9e9e6"));
  // The margins of 4 px at the sides and 6 px above and below double when the image repeats,
  // giving 8 px piers and 12 px bands.
  img.fill(4, 6, 28, 26, hex("#3b4652"));
  img.fill(4, 6, 28, 10, hex("#5b6876"));
  img.fill(15, 6, 17, 26, hex("#c9c9c4"));
  return img;
}

}  // namespace modelgen
