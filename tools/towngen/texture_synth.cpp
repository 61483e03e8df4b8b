/*
 * Computes texture images pixel by pixel from a seeded hash and encodes images as PNG in memory.
 * The hash gives a repeatable value per lattice point, the noise blends such values over several
 * scales, and the surface methods turn both into colours; the road is painted over a finished
 * asphalt image. The seed is the only state the methods share and nothing here changes it, so they
 * can run in any order.
 */
#include "tools/towngen/texture_synth.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace towngen {

namespace {

// This is the SplitMix64 finaliser, which spreads a change in one input bit over the whole word.
// Altering a shift or constant changes the pixels of the seeded textures.
uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double smooth(double t) {
  return t * t * (3 - 2 * t);
}

uint8_t toByte(double c) {
  // Clamping comes first because a larger value would wrap in the cast: 1.3 gives 255, not 76.
  return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

// stb may call its writer several times for one image, so each piece is appended.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

void RgbImage::set(int x, int y, double r, double g, double b, double a) {
  size_t i = (static_cast<size_t>(y) * width + x) * channels;
  pixels[i] = toByte(r);
  pixels[i + 1] = toByte(g);
  pixels[i + 2] = toByte(b);
  if (channels == 4) pixels[i + 3] = toByte(a);
}

void RgbImage::get(int x, int y, double& r, double& g, double& b) const {
  size_t i = (static_cast<size_t>(y) * width + x) * channels;
  r = pixels[i] / 255.0;
  g = pixels[i + 1] / 255.0;
  b = pixels[i + 2] / 255.0;
}

double TextureSynth::lattice(int x, int y, int period, uint64_t salt) const {
  // Adding the period after the first remainder brings negative coordinates into range: -1 with
  // period 4 becomes 3. Both ends of a tile thus share lattice values, which makes it repeat. The
  // period must be positive.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint64_t h = mix(seed_ ^ mix(salt + static_cast<uint64_t>(x) * 0x9e3779b97f4a7c15ull +
                               static_cast<uint64_t>(y) * 0xc2b2ae3d27d4eb4full));
  // The top 53 bits fit a double exactly, and dividing by 2^53 gives 0 up to but not including 1.
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

double TextureSynth::noise(double u, double v, int period, int octaves, uint64_t salt) const {
  double sum = 0, weight = 0, amplitude = 1;
  // Each octave has twice the cells and half the amplitude of the one before, with its own salt.
  // The period stays a whole number, so the finer octaves wrap at the tile edge too.
  for (int o = 0; o < octaves; ++o) {
    double x = u * period, y = v * period;
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = smooth(x - ix), fy = smooth(y - iy);
    double a = lattice(ix, iy, period, salt + o), b = lattice(ix + 1, iy, period, salt + o);
    double c = lattice(ix, iy + 1, period, salt + o), d = lattice(ix + 1, iy + 1, period, salt + o);
    sum += amplitude * ((a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy);
    weight += amplitude;
    amplitude *= 0.5;
    period *= 2;
  }
  // Dividing by the summed amplitudes (1 + 0.5 + 0.25 = 1.75 for three octaves) keeps the result
  // in 0 … 1. At least one octave is needed.
  return sum / weight;
}

RgbImage TextureSynth::asphalt(int size) const {
  RgbImage img(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double u = (x + 0.5) / size, v = (y + 0.5) / size;
      double base = 0.20 + 0.08 * noise(u, v, 4, 4, 11);
      // Light aggregate stones show as sparse bright specks.
      double speck = lattice(x, y, size, 12) > 0.985 ? 0.12 : 0.0;
      double g = base + speck + 0.03 * (lattice(x, y, size, 13) - 0.5);
      img.set(x, y, g, g, g * 1.04);
    }
  }
  return img;
}

RgbImage TextureSynth::road(int forward, int backward, double laneWidth, int width,
                            int height) const {
  RgbImage img = asphalt(std::max(width, height));
  RgbImage out(width, height);
  const int lanes = forward + backward;
  const double roadWidth = lanes * laneWidth;  // m across
  const double lineWidth = 0.12;               // m, painted lines
  const double edgeInset = 0.25;               // m from the carriageway edge to the edge line
  const double dash = 4.0;                     // m painted, then a gap to the tile length
  for (int y = 0; y < height; ++y) {
    // Rows run from the top of the image; v counts from the bottom.
    double along = (height - 1 - y + 0.5) / height * kRoadTileLength;  // m
    bool inDash = along < dash;
    for (int x = 0; x < width; ++x) {
      double r, g, b;
      img.get(x % img.width, y % img.height, r, g, b);
      double across = (x + 0.5) / width * roadWidth;  // m from the left edge
      auto onLine = [&](double at) { return std::fabs(across - at) <= 0.5 * lineWidth; };
      // Worn paint: slightly uneven brightness.
      double wear = 0.85 + 0.15 * noise((x + 0.5) / width, (y + 0.5) / height, 16, 2, 21);
      // With one 3.5 m lane each way the road is 7 m wide: the edge lines centre on 0.25 and 6.75
      // m and the yellow line on 3.5 m, each reaching 0.06 m to either side.
      if (onLine(edgeInset) || onLine(roadWidth - edgeInset)) {
        r = g = b = 0.92 * wear;
      } else if (backward > 0 && forward > 0 && onLine(backward * laneWidth) && inDash) {
        r = 0.95 * wear, g = 0.75 * wear, b = 0.15 * wear;  // yellow centre line
      } else {
        for (int k = 1; k < lanes; ++k) {
          if (k == backward) continue;
          if (onLine(k * laneWidth) && inDash) r = g = b = 0.92 * wear;
        }
      }
      out.set(x, y, r, g, b);
    }
  }
  return out;
}

RgbImage TextureSynth::pavement(int size) const {
  RgbImage img(size, size);
  const int slabs = 4;  // per tile side: 0.5 m concrete slabs
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double u = (x + 0.5) / size, v = (y + 0.5) / size;
      int sx = x * slabs / size, sy = y * slabs / size;
      double fx = u * slabs - sx, fy = v * slabs - sy;
      // Distance to the nearest slab side, as a fraction of the slab. At 512 pixels a slab is 128
      // wide, so the limit of 0.02 darkens three pixels along each side (2.5 / 128 = 0.0195).
      double joint = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy));
      double slabTone = 0.04 * (lattice(sx, sy, slabs, 31) - 0.5);
      double g = 0.62 + slabTone + 0.06 * (noise(u, v, 8, 3, 32) - 0.5) +
                 0.03 * (lattice(x, y, size, 33) - 0.5);
      if (joint < 0.02) g *= 0.72;
      img.set(x, y, g * 1.02, g, g * 0.96);
    }
  }
  return img;
}

RgbImage TextureSynth::grass(int size) const {
  RgbImage img(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double u = (x + 0.5) / size, v = (y + 0.5) / size;
      double patch = noise(u, v, 4, 3, 41);
      double blade = lattice(x, y, size, 42);
      double g = 0.36 + 0.16 * patch + 0.10 * (blade - 0.5);
      img.set(x, y, 0.45 * g + 0.04 * patch, g, 0.22 * g);
    }
  }
  return img;
}

RgbImage TextureSynth::gravel(int size) const {
  RgbImage img(size, size);
  // Pebbles: the cells of a jittered grid (nearest feature point, wrapping at the tile edge),
  // each with its own tone, shaded darker towards the gaps between them.
  const int cells = 36;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double u = (x + 0.5) / size * cells, v = (y + 0.5) / size * cells;
      int cx = static_cast<int>(std::floor(u)), cy = static_cast<int>(std::floor(v));
      double f1 = 1e9, f2 = 1e9;
      double tone = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          int gx = cx + dx, gy = cy + dy;
          // The hash wraps gx and gy at the tile edge, but the position keeps the unwrapped cell.
          // A neighbour in cell -1 therefore lies just left of the tile, and distances hold across
          // the seam.
          double px = gx + lattice(gx, gy, cells, 54), py = gy + lattice(gx, gy, cells, 55);
          double d = std::hypot(u - px, v - py);
          if (d < f1) {
            f2 = f1, f1 = d;
            tone = lattice(gx, gy, cells, 56);
          } else if (d < f2) {
            f2 = d;
          }
        }
      }
      // The two nearest distances are equal midway between pebbles, so their difference tells how
      // far inside one the pixel lies: 0.2 and 0.3 cells give an edge of 0.3.
      double edge = std::clamp((f2 - f1) * 3.0, 0.0, 1.0);  // 0 at the gap, 1 inside a pebble
      double dirt = noise((x + 0.5) / size, (y + 0.5) / size, 6, 3, 52);
      double g = (0.30 + 0.22 * tone) * (0.55 + 0.45 * edge) + 0.08 * (dirt - 0.5) +
                 0.03 * (lattice(x, y, size, 53) - 0.5);
      img.set(x, y, g * 1.10, g * 0.99, g * 0.86);
    }
  }
  return img;
}

RgbImage TextureSynth::flatHeightmap(int resolution) {
  RgbImage img(resolution, resolution);  // all black: every sample at height 0
  return img;
}

RgbImage TextureSynth::terrainControl(int size) const {
  RgbImage img(size, size, 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double u = (x + 0.5) / size, v = (y + 0.5) / size;
      // Broad patches of dry grass, and a few smaller bare patches inside them.
      double dry = 0.7 * std::clamp((noise(u, v, 6, 3, 61) - 0.5) * 4.0, 0.0, 1.0);
      // Scaling bare by dry before dry gives up its share keeps the three weights non-negative
      // with a sum of 1. At full strength dry is 0.7 and bare 0.56; dry then falls to 0.7 * 0.44 =
      // 0.308, leaving 0.132 for grass.
      double bare = 0.8 * std::clamp((noise(u, v, 20, 2, 62) - 0.66) * 5.0, 0.0, 1.0) * dry;
      dry *= 1 - bare;
      img.set(x, y, 1 - dry - bare, dry, bare, 0);
    }
  }
  return img;
}

std::vector<uint8_t> TextureSynth::encodePng(const RgbImage& image) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(appendBytes, &out, image.width, image.height, image.channels,
                         image.pixels.data(), image.width * image.channels);
  return out;
}

}  // namespace towngen
