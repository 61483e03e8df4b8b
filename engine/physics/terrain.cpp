/*
 * Loads a terrain's height and alpha images into its TerrainData and answers height queries in
 * world space. Waking applies the size and reads the images; enabling records the corner position
 * and puts the terrain last in a shared list, whose last entry is the active one. An image that
 * cannot be used is logged, and the data keeps what it had.
 */
#include "engine/physics/terrain.h"

#include <stb_image.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/resources.h"

namespace eng {

namespace {
std::vector<Terrain*> gEnabled;  // in enabling order; the last one is active
}

Terrain::Terrain() : data_(std::make_shared<TerrainData>()) {}

Terrain* Terrain::activeTerrain() {
  return gEnabled.empty() ? nullptr : gEnabled.back();
}

void Terrain::visit(FieldVisitor& v) {
  field(v, "size", size);
  field(v, "heightmap", heightmap);
  field(v, "alphamaps", alphamaps);
}

void Terrain::awake() {
  data_->setSize(size);
  loadImages();
}

void Terrain::onEnable() {
  position = transform().position();
  data_->setSize(size);
  gEnabled.push_back(this);
}

void Terrain::onDisable() {
  // Terrains may be disabled in any order, so the entry is searched for. With A then B enabled,
  // disabling B makes A active again.
  auto it = std::find(gEnabled.begin(), gEnabled.end(), this);
  if (it != gEnabled.end()) gEnabled.erase(it);
}

float Terrain::sampleHeight(Vec3 p) const {
  return position.y + data_->heightAt(p.x - position.x, p.z - position.z);
}

void Terrain::loadImages() {
  const std::string where = gameObject() ? gameObject()->path() : std::string("terrain");
  if (!heightmap.empty()) {
    std::string file = Resources::filePath(heightmap);
    int w = 0, h = 0, channels = 0;
    stbi_us* pixels = stbi_load_16(file.c_str(), &w, &h, &channels, 1);
    if (!pixels) {
      Log::warning("Terrain '" + where + "': height map \"" + heightmap + "\" could not be read");
    } else {
      if (w != h)
        Log::warning("Terrain '" + where +
                     "': height map is not square; its top-left square is used");
      // The shorter side sets the resolution. A one-pixel side gives n = 1, which setHeights
      // rejects.
      int n = std::min(w, h);
      std::vector<float> heights(size_t(n) * size_t(n));
      // Image rows run down the picture; terrain z runs up it, so row 0 is the far edge.
      for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
          heights[size_t(z) * n + x] = pixels[size_t(n - 1 - z) * w + x] / 65535.0f;
      stbi_image_free(pixels);
      data_->setHeights(n, std::move(heights));
    }
  }
  if (alphamaps.empty()) return;
  int width = 0, height = 0;
  std::vector<std::vector<uint8_t>> images;
  for (const std::string& path : alphamaps) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(Resources::filePath(path).c_str(), &w, &h, &channels, 4);
    // The first image fixes the size for the rest. One bad image drops the whole set, since later
    // layer numbers would shift if it were merely skipped.
    if (!pixels || (!images.empty() && (w != width || h != height))) {
      Log::warning("Terrain '" + where + "': alpha map \"" + path +
                   "\" is missing or of another size; alpha maps ignored");
      if (pixels) stbi_image_free(pixels);
      return;
    }
    width = w;
    height = h;
    images.emplace_back(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
  }
  int layers = int(images.size()) * 4;
  std::vector<float> weights(size_t(width) * size_t(height) * size_t(layers));
  // Rows are flipped as for the heights, and each image fills four consecutive layers: green (c =
  // 1) of the second image (img = 1) becomes layer 5.
  for (int z = 0; z < height; ++z)
    for (int x = 0; x < width; ++x)
      for (size_t img = 0; img < images.size(); ++img)
        for (int c = 0; c < 4; ++c)
          weights[(size_t(z) * width + x) * layers + img * 4 + c] =
              images[img][(size_t(height - 1 - z) * width + x) * 4 + c] / 255.0f;
  data_->setAlphamaps(width, height, layers, std::move(weights));
}

}  // namespace eng
