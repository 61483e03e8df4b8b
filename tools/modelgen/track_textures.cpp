#include "tools/modelgen/track_textures.h"

namespace modelgen {

Image trackKerb() {
  Image img(16, 64, hex("#f2f0ea"));
  img.fill(0, 0, 16, 32, hex("#c8302a"));
  img.grain(0.04, 5);
  return img;
}

Image trackWall() {
  Image img(128, 96, hex("#b9b6ae"));
  img.grain(0.05, 7);
  // Panel joints at the edges, a darker foot where the ground splashes it.
  img.fill(0, 0, 2, 96, hex("#7d7a73"));
  img.fill(126, 0, 128, 96, hex("#7d7a73"));
  img.gradient(0, 80, 128, 96, hex("#b9b6ae"), hex("#8d8a83"));
  // A red and white band along the top, so that the wall reads at a distance.
  for (int x = 0; x < 128; x += 32) {
    img.fill(x, 6, x + 16, 18, hex("#c8302a"));
    img.fill(x + 16, 6, x + 32, 18, hex("#f2f0ea"));
  }
  img.fill(0, 0, 128, 6, hex("#9e9b94"));  // the coping
  return img;
}

Image trackCentreDash() {
  Image img(8, 96, hex("#3d3d3d"));
  img.fill(0, 0, 8, 32, hex("#ecebe6"));
  return img;
}

}  // namespace modelgen
