/*
 * Stores the height grid and layer weights, checks them on entry and interpolates heights between
 * samples. Setters leave the old content in place when the input is rejected. Accepted heights and
 * real size changes raise the revision, by which a collider can tell that its shape is out of
 * date.
 */
#include "engine/physics/terrain_data.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace eng {

TerrainData::TerrainData() {
  // Two samples a side make one flat cell, the smallest grid heightAt can interpolate.
  resolution_ = 2;
  heights_.assign(4, 0.0f);
}

bool TerrainData::setHeights(int resolution, std::vector<float> heights01) {
  if (resolution < 2 || heights01.size() != size_t(resolution) * size_t(resolution)) {
    Log::warning("Terrain: height map needs resolution >= 2 and resolution^2 samples (got " +
                 std::to_string(resolution) + " and " + std::to_string(heights01.size()) + ")");
    return false;
  }
  // NaN would pass through clamp, so non-finite samples become 0 first.
  for (float& h : heights01) h = std::isfinite(h) ? std::clamp(h, 0.0f, 1.0f) : 0.0f;
  resolution_ = resolution;
  heights_ = std::move(heights01);
  ++revision_;
  return true;
}

float TerrainData::heightSample(int x, int z) const {
  if (x < 0 || z < 0 || x >= resolution_ || z >= resolution_) return 0.0f;
  return heights_[size_t(z) * resolution_ + x];
}

void TerrainData::setSize(Vec3 size) {
  bool ok = std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z) && size.x > 0 &&
            size.y > 0 && size.z > 0;
  if (!ok) {
    Log::warning("Terrain: size must be positive and finite; keeping the old size");
    return;
  }
  // Setting the same size again leaves the revision alone, so repeated calls force no rebuild.
  if (size != size_) ++revision_;
  size_ = size;
}

bool TerrainData::setAlphamaps(int width, int height, int layers, std::vector<float> weights) {
  if (width < 1 || height < 1 || layers < 1 ||
      weights.size() != size_t(width) * size_t(height) * size_t(layers)) {
    Log::warning(
        "Terrain: alpha map needs width, height, layers >= 1 and width*height*layers "
        "weights (got " +
        std::to_string(weights.size()) + ")");
    return false;
  }
  // The revision stays as it is, because weights do not affect the collision shape.
  alphaWidth_ = width;
  alphaHeight_ = height;
  alphaLayers_ = layers;
  alpha_ = std::move(weights);
  return true;
}

bool TerrainData::getAlphamaps(int x, int z, int w, int h, std::vector<float>& out) const {
  // Subtracting the block size from the map size avoids the overflow that x + w could cause.
  if (w < 1 || h < 1 || x < 0 || z < 0 || x > alphaWidth_ - w || z > alphaHeight_ - h) return false;
  out.resize(size_t(w) * size_t(h) * size_t(alphaLayers_));
  size_t k = 0;
  for (int zz = z; zz < z + h; ++zz)
    for (int xx = x; xx < x + w; ++xx) {
      const float* cell = alphamapCell(xx, zz);
      for (int l = 0; l < alphaLayers_; ++l) out[k++] = cell[l];
    }
  return true;
}

const float* TerrainData::alphamapCell(int x, int z) const {
  if (x < 0 || z < 0 || x >= alphaWidth_ || z >= alphaHeight_) return nullptr;
  // The pointer leads into alpha_ and is invalid once setAlphamaps replaces the weights.
  return alpha_.data() + (size_t(z) * alphaWidth_ + x) * alphaLayers_;
}

float TerrainData::alphamap(int x, int z, int layer) const {
  const float* cell = alphamapCell(x, z);
  return cell && layer >= 0 && layer < alphaLayers_ ? cell[layer] : 0.0f;
}

float TerrainData::heightAt(float x, float z) const {
  // The negated comparisons also reject NaN, which x < 0 would let through.
  if (resolution_ < 2 || !(x >= 0) || !(z >= 0) || x > size_.x || z > size_.z) return 0.0f;
  float fx = x / size_.x * float(resolution_ - 1), fz = z / size_.z * float(resolution_ - 1);
  // On the far edge fx equals resolution - 1; the clamp keeps the last cell, with tx = 1.
  int ix = std::min(int(fx), resolution_ - 2), iz = std::min(int(fz), resolution_ - 2);
  float tx = fx - float(ix), tz = fz - float(iz);
  float h00 = heightSample(ix, iz), h11 = heightSample(ix + 1, iz + 1);
  float h;
  // Picks the triangle on this side of the diagonal. With tx = 0.75, tz = 0.25, h00 = 0, h10 = 0.4
  // and h11 = 1, the other branch gives 0.3 + 0.15 = 0.45, or 13.5 m at a height of 30 m.
  if (tz >= tx) {
    float h01 = heightSample(ix, iz + 1);
    h = h00 + (h01 - h00) * tz + (h11 - h01) * tx;
  } else {
    float h10 = heightSample(ix + 1, iz);
    h = h00 + (h10 - h00) * tx + (h11 - h10) * tz;
  }
  return h * size_.y;
}

}  // namespace eng
