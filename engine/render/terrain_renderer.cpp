/*
 * Turns a square height field into chunk meshes and a layered material, and hands them to the
 * render module as one draw item per chunk. Heights arrive through setHeights, whether from the
 * authored image in awake, from other code, or from the installed provider, which is asked when a
 * terrain still without heights is first collected or its chunks are requested. New heights only
 * mark the meshes dirty; the next collection or chunks() call rebuilds them, as it does after a
 * change of size. The material is refilled from the public fields on each collection.
 */
#include "engine/render/terrain_renderer.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/render_module.h"

namespace eng {

namespace {
// One provider shared by all terrains. As a function-local static it is constructed on first use,
// so it can be installed at any point of start-up.
TerrainRenderer::DataProvider& provider() {
  static TerrainRenderer::DataProvider p;
  return p;
}
}  // namespace

void TerrainRenderer::setDataProvider(DataProvider p) {
  provider() = std::move(p);
}

void TerrainLayer::visit(FieldVisitor& v) {
  field(v, "texture", texture);
  field(v, "tileSize", tileSize);
  field(v, "tileOffset", tileOffset);
  field(v, "color", color);
}

void TerrainRenderer::visit(FieldVisitor& v) {
  field(v, "size", size);
  field(v, "heightmap", heightmap);
  field(v, "alphamaps", alphamaps);
  field(v, "layers", layers);
  field(v, "chunkQuads", chunkQuads);
  field(v, "castShadows", castShadows);
  field(v, "receiveShadows", receiveShadows);
  field(v, "glossiness", glossiness);
}

void TerrainRenderer::awake() {
  // Control images are sampled over the whole terrain: no wrap-around at the edges.
  for (auto& a : alphamaps)
    if (Texture* t = a.get(); t && !t->isRenderTarget()) t->setWrapMode(WrapMode::Clamp);
  loadAuthoredMaps();
}
void TerrainRenderer::onEnable() {
  RenderModule::addDrawSource(this);
}
void TerrainRenderer::onDisable() {
  RenderModule::removeDrawSource(this);
}

void TerrainRenderer::loadAuthoredMaps() {
  const Texture* t = heightmap.get();
  // Heights already handed over in code win over the authored image.
  if (!t || resolution_ > 0) return;
  // Read the file at its full depth (16-bit height maps), as the physics terrain reads it, so
  // that what is drawn is what is collided with; the texture's 8-bit pixels are the fallback.
  if (!heightmap.path.empty()) {
    int w = 0, h = 0, channels = 0;
    stbi_us* px = stbi_load_16(Resources::filePath(heightmap.path).c_str(), &w, &h, &channels, 1);
    if (px) {
      // A picture that is not square is cropped, not squeezed: 300 × 200 pixels give 200 samples a
      // side from the left 200 columns, while the row stride stays w.
      const int n = std::min(w, h);
      std::vector<float> hs(static_cast<size_t>(n) * n);
      // Image rows run down the picture; z runs up it.
      for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
          hs[static_cast<size_t>(z) * n + x] =
              px[static_cast<size_t>(n - 1 - z) * w + x] / 65535.0f;
      stbi_image_free(px);
      // An image too small for a grid falls through to the texture's own pixels below.
      if (n >= 2 && setHeights(n, hs)) return;
    }
  }
  if (t->isRenderTarget()) {
    Log::warning("TerrainRenderer on '" + gameObject()->path() +
                 "': the height map is a render target and has no pixels");
    return;
  }
  // At least 2 samples a side, since setHeights refuses less; a one-pixel image thus becomes a
  // flat 2 × 2 map.
  const int res = std::max(2, std::min(t->width(), t->height()));
  std::vector<float> h(static_cast<size_t>(res) * res);
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x)
      h[static_cast<size_t>(z) * res + x] =
          t->getPixelBilinear((x + 0.5f) / res, (z + 0.5f) / res).r;
  setHeights(res, h);
}

bool TerrainRenderer::setHeights(int resolution, std::span<const float> heights01) {
  if (resolution < 2 || heights01.size() != static_cast<size_t>(resolution) * resolution) {
    Log::error("TerrainRenderer on '" + gameObject()->path() +
               "': " + std::to_string(heights01.size()) + " heights do not make a " +
               std::to_string(resolution) + " × " + std::to_string(resolution) + " map");
    return false;
  }
  resolution_ = resolution;
  heights_.resize(heights01.size());
  for (size_t i = 0; i < heights01.size(); ++i) {
    float h = heights01[i];
    // NaN would pass through clamp unchanged, so values that are not finite become 0 first; this
    // includes positive infinity, which does not become 1.
    heights_[i] = std::isfinite(h) ? std::clamp(h, 0.0f, 1.0f) : 0.0f;
  }
  // Meshes are rebuilt lazily, so several calls before the next draw cost one rebuild.
  dirty_ = true;
  return true;
}

bool TerrainRenderer::setAlphamaps(int width, int height, int layerCount,
                                   std::span<const float> weights) {
  if (width < 1 || height < 1 || layerCount < 1 || layerCount > kMaxLayers ||
      weights.size() != static_cast<size_t>(width) * height * layerCount) {
    Log::error("TerrainRenderer on '" + gameObject()->path() + "': alpha map of " +
               std::to_string(weights.size()) + " weights does not fit " + std::to_string(width) +
               " × " + std::to_string(height) + " × " + std::to_string(layerCount) + " (at most " +
               std::to_string(kMaxLayers) + " layers)");
    return false;
  }
  // Rounds up to whole four-channel images: 4 layers need one map, 5 need two.
  const int maps = (layerCount + 3) / 4;
  controls_.resize(static_cast<size_t>(maps));
  for (int m = 0; m < maps; ++m) {
    auto& tex = controls_[static_cast<size_t>(m)];
    // A control texture of the right size is kept and only its pixels are replaced.
    if (!tex || tex->width() != width || tex->height() != height) {
      tex = std::make_shared<Texture>(width, height, "Terrain Control " + std::to_string(m));
      tex->setWrapMode(WrapMode::Clamp);
      tex->setMipmaps(false);
    }
    std::vector<Color32> px(static_cast<size_t>(width) * height);
    for (int z = 0; z < height; ++z) {
      for (int x = 0; x < width; ++x) {
        float w[4] = {0, 0, 0, 0};
        for (int c = 0; c < 4; ++c) {
          // Layer 6, for example, is channel 2 (blue) of map 1. Channels past layerCount keep
          // weight 0.
          int layer = m * 4 + c;
          if (layer < layerCount) {
            float v = weights[(static_cast<size_t>(z) * width + x) * layerCount + layer];
            w[c] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
          }
        }
        px[static_cast<size_t>(z) * width + x] = Color32::fromColor({w[0], w[1], w[2], w[3]});
      }
    }
    tex->setPixels32(px);
    tex->apply();
  }
  updateMaterial();
  return true;
}

// Positions off the grid read the nearest edge sample, which lets rebuild ask for neighbours
// beyond the border. Needs a loaded height field.
float TerrainRenderer::sample(int x, int z) const {
  x = std::clamp(x, 0, resolution_ - 1);
  z = std::clamp(z, 0, resolution_ - 1);
  return heights_[static_cast<size_t>(z) * resolution_ + x];
}

float TerrainRenderer::heightAt(float x, float z) const {
  if (resolution_ < 2 || x < 0 || z < 0 || x > size.x || z > size.z) return 0.0f;
  const float fx = x / size.x * (resolution_ - 1), fz = z / size.z * (resolution_ - 1);
  // Keeps the far edge inside the last cell: with 5 samples, x = size.x gives fx = 4, so ix = 3
  // and tx = 1 rather than a cell that does not exist.
  const int ix = std::min(static_cast<int>(fx), resolution_ - 2);
  const int iz = std::min(static_cast<int>(fz), resolution_ - 2);
  const float tx = fx - ix, tz = fz - iz;
  // The cell is split along its (x, z) → (x + 1, z + 1) diagonal, as the mesh is.
  const float h00 = sample(ix, iz), h11 = sample(ix + 1, iz + 1);
  float h;
  // Each branch walks two edges of its triangle from h00 to h11. With h00 = 0, h11 = 0, a corner
  // of 1 at (ix, iz + 1), tx = 0.25 and tz = 0.75, the result is 0.75 - 0.25 = 0.5.
  if (tz >= tx) {
    h = h00 + (sample(ix, iz + 1) - h00) * tz + (h11 - sample(ix, iz + 1)) * tx;
  } else {
    h = h00 + (sample(ix + 1, iz) - h00) * tx + (h11 - sample(ix + 1, iz)) * tz;
  }
  return h * size.y;
}

void TerrainRenderer::updateMaterial() {
  if (!material_) {
    material_ = std::make_shared<Material>(Shader::find("Terrain/Layers"), "Terrain");
  }
  MaterialParams& p = material_->params();
  // Authored control images win over none; arrays handed over in code win over images.
  for (int m = 0; m < 2; ++m) {
    std::shared_ptr<Texture> t;
    if (static_cast<size_t>(m) < controls_.size()) {
      // Once code has supplied any control map, the authored images are ignored for both slots, so
      // weights from the two sources never mix. A slot with neither is set to null.
      t = controls_[static_cast<size_t>(m)];
    } else if (static_cast<size_t>(m) < alphamaps.size() && controls_.empty()) {
      t = alphamaps[static_cast<size_t>(m)].shared();
    }
    p.controlMaps[m] = t;
  }
  p.layerCount = std::min(static_cast<int>(layers.size()), kMaxLayers);
  // This runs on each collection, so the flag keeps the warning from filling the log.
  if (layers.size() > static_cast<size_t>(kMaxLayers) && !warnedLayers_) {
    warnedLayers_ = true;
    Log::warning("TerrainRenderer on '" + gameObject()->path() + "': only the first " +
                 std::to_string(kMaxLayers) + " layers are drawn");
  }
  for (int i = 0; i < kMaxLayers; ++i) {
    if (i >= p.layerCount) {
      p.layerTextures[i].reset();
      continue;
    }
    const TerrainLayer& l = layers[static_cast<size_t>(i)];
    // The floor of 1 mm avoids dividing by a zero tile size. A 100 m side with 15 m tiles repeats
    // about 6.67 times, and a 3 m offset becomes 0.2 of a repeat.
    Vec2 tile = glm::max(l.tileSize, Vec2(1e-3f));
    p.layerTextures[i] = l.texture.shared();
    p.layerST[i] =
        Vec4(size.x / tile.x, size.z / tile.y, l.tileOffset.x / tile.x, l.tileOffset.y / tile.y);
    p.layerColors[i] = l.color;
  }
  p.glossiness = glossiness;
  p.metallic = 0.0f;
}

void TerrainRenderer::rebuild() {
  dirty_ = false;
  builtSize_ = size;
  if (resolution_ < 2) {
    chunks_.clear();
    return;
  }
  const int cells = resolution_ - 1;
  // At most 254 cells a side means 255 × 255 = 65,025 vertices in a chunk, which stays within the
  // range of 16-bit indices.
  const int per = std::clamp(chunkQuads, 4, 254);
  // Rounds up, so the last row and column may be smaller: 100 cells at 64 per chunk make 2 chunks
  // a side, of 64 and 36 cells.
  const int count = (cells + per - 1) / per;
  chunks_.resize(static_cast<size_t>(count) * count);
  const float dx = size.x / cells, dz = size.z / cells;
  std::vector<Vec3> pos, nrm;
  std::vector<Vec2> uv;
  std::vector<uint32_t> tris;
  for (int cz = 0; cz < count; ++cz) {
    for (int cx = 0; cx < count; ++cx) {
      const int x0 = cx * per, z0 = cz * per;
      // A run of cells needs one more vertex than cells. Neighbouring chunks therefore both hold
      // the vertices of their shared edge, at equal heights, and no gap opens.
      const int nx = std::min(per, cells - x0) + 1, nz = std::min(per, cells - z0) + 1;
      pos.clear();
      nrm.clear();
      uv.clear();
      tris.clear();
      for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
          const int x = x0 + i, z = z0 + j;
          pos.emplace_back(x * dx, sample(x, z) * size.y, z * dz);
          // Central differences over the whole field, so chunk seams share normals.
          float hx = (sample(x + 1, z) - sample(x - 1, z)) * size.y;
          float hz = (sample(x, z + 1) - sample(x, z - 1)) * size.y;
          // The distance is cut at the border just as sample() clamps the heights. An inner vertex
          // spans two cells, an edge vertex one, so the slope stays correct in both cases.
          float sx = (std::min(x + 1, cells) - std::max(x - 1, 0)) * dx;
          float sz = (std::min(z + 1, cells) - std::max(z - 1, 0)) * dz;
          nrm.push_back(glm::normalize(Vec3(-hx / sx, 1.0f, -hz / sz)));
          uv.emplace_back(static_cast<float>(x) / cells, static_cast<float>(z) / cells);
        }
      }
      for (int j = 0; j + 1 < nz; ++j) {
        for (int i = 0; i + 1 < nx; ++i) {
          // b lies one row further along z than a. Splitting each quad from a to b + 1 must stay
          // in step with heightAt, or queried heights would leave the drawn surface.
          const uint32_t a = static_cast<uint32_t>(j * nx + i), b = a + static_cast<uint32_t>(nx);
          // Clockwise seen from above: (x, z), (x, z + 1), (x + 1, z + 1), (x + 1, z).
          const uint32_t quad[6] = {a, b, b + 1, a, b + 1, a + 1};
          tris.insert(tris.end(), quad, quad + 6);
        }
      }
      auto& m = chunks_[static_cast<size_t>(cz) * count + cx];
      if (!m) m = std::make_shared<Mesh>("Terrain Chunk");
      // Old indices go first and new ones come last, so a reused mesh never has triangles pointing
      // past a shorter vertex list.
      m->setTriangles({});
      m->setVertices(pos);
      m->setNormals(nrm);
      m->setUv(uv);
      m->setColors({});
      m->setTriangles(tris);
    }
  }
}

const std::vector<std::shared_ptr<Mesh>>& TerrainRenderer::chunks() {
  if (resolution_ < 2 && !askedProvider_ && provider()) {
    // Set before the call, so a provider that itself asks for chunks() does not recurse, and one
    // that supplies nothing is not asked again.
    askedProvider_ = true;
    provider()(*this);
  }
  // size is a public field that can be edited without setting the dirty flag, hence the
  // comparison.
  if (dirty_ || size != builtSize_) rebuild();
  return chunks_;
}

const Material& TerrainRenderer::material() {
  updateMaterial();
  return *material_;
}

void TerrainRenderer::collectDrawItems(std::vector<DrawItem>& out) {
  if (resolution_ < 2 && !askedProvider_ && provider()) {
    askedProvider_ = true;
    provider()(*this);
  }
  // Tested after the provider had its turn, so heights it supplies are drawn in this same call.
  if (!isActiveAndEnabled() || resolution_ < 2) return;
  RenderModule* m = RenderModule::current();
  if (!m || m->renderer().kind() == RendererKind::Null) return;
  if (dirty_ || size != builtSize_) rebuild();
  // Layers may be edited at run time; the per-frame update is a handful of assignments.
  updateMaterial();
  const Mat4 model = transform().localToWorldMatrix();
  for (const auto& c : chunks_) {
    DrawItem it;
    // The items hold plain pointers; the meshes and the material stay owned by this component, so
    // it must outlive their use.
    it.mesh = c.get();
    it.material = material_.get();
    it.model = model;
    it.layer = gameObject()->layer();
    it.castShadows = castShadows;
    it.receiveShadows = receiveShadows;
    out.push_back(it);
  }
}

}  // namespace eng
