#pragma once
// Procedural textures for the town, drawn by the tool (no downloaded art): asphalt, road
// surfaces with their lane markings, pavement slabs, grass and gravel. All tile seamlessly.
// Images are encoded as PNG in memory so that the output can be compared byte for byte.
#include <cstdint>
#include <string>
#include <vector>

namespace towngen {

struct RgbImage {
  int width = 0, height = 0;
  int channels = 3;             // 3 (RGB) or 4 (RGBA)
  std::vector<uint8_t> pixels;  // rows from the top

  RgbImage(int w, int h, int c = 3)
      : width(w), height(h), channels(c), pixels(static_cast<size_t>(w) * h * c, 0) {}
  // Channels 0 … 1, clamped; alpha is written only on RGBA images.
  void set(int x, int y, double r, double g, double b, double a = 1);
  void get(int x, int y, double& r, double& g, double& b) const;
};

class TextureSynth {
 public:
  // Road textures span the carriageway across (u = 0 at the left edge seen along the
  // edge's direction) and this many metres along it.
  static constexpr double kRoadTileLength = 12.0;  // m
  static constexpr double kAsphaltTile = 4.0;      // m per repeat of the plain asphalt
  static constexpr double kPavementTile = 2.0;     // m
  static constexpr double kGrassTile = 4.0;        // m
  static constexpr double kGravelTile = 3.0;       // m

  explicit TextureSynth(uint64_t seed) : seed_(seed) {}

  RgbImage asphalt(int size) const;
  // A carriageway with `backward` lanes on the left and `forward` lanes on the right of the
  // centre line: white edge lines, a yellow dashed centre line on two-way roads, white
  // dashed lines between lanes of one direction.
  RgbImage road(int forward, int backward, double laneWidth, int width, int height) const;
  RgbImage pavement(int size) const;
  RgbImage grass(int size) const;
  RgbImage gravel(int size) const;
  // Terrain maps: a flat height map (all samples 0), and a control map whose RGBA channels are
  // the weights of the terrain's grass, dry grass and bare earth layers (alpha unused, 0).
  static RgbImage flatHeightmap(int resolution);
  RgbImage terrainControl(int size) const;

  static std::vector<uint8_t> encodePng(const RgbImage& image);

 private:
  // Tileable fractal value noise in 0 … 1: `period` lattice cells across the image.
  double noise(double u, double v, int period, int octaves, uint64_t salt) const;
  double lattice(int x, int y, int period, uint64_t salt) const;

  uint64_t seed_;
};

}  // namespace towngen
