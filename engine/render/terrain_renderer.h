#pragma once
// Draws a terrain: a height field (resolution × resolution samples, 0 … 1, times size.y) as a
// grid mesh in chunks (culled one by one), textured by up to eight layers that an alpha map
// blends. Map coordinates follow the physics terrain: x along the object's +x side, z along
// its +z side, (0, 0) at the object's position; heights index z * resolution + x; alpha map
// weights index ((z * width) + x) * layers + layer.
//
// Scenes author it with a height-map image (red channel) and control images (RGBA = four
// layers each), or code hands it the arrays the physics terrain holds (setHeights,
// setAlphamaps), so that both draw and collide from the same data.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace eng {

// One texture layer of a terrain.
struct TerrainLayer {
  AssetRef<Texture> texture;    // unset: plain colour
  Vec2 tileSize{15.0f, 15.0f};  // m covered by one repeat of the texture (x, z)
  Vec2 tileOffset{0.0f};        // m
  Color color = Color::white;   // tints the texture

  void visit(FieldVisitor& v);
};

class TerrainRenderer : public Component, public DrawSource {
  ENG_COMPONENT(TerrainRenderer, Component)

 public:
  static constexpr int kMaxLayers = MaterialParams::kMaxTerrainLayers;

  Vec3 size{100.0f, 30.0f, 100.0f};          // m: x and z sides, y the height of a sample of 1
  AssetRef<Texture> heightmap;               // red channel = height 0 … 1, read at its own size
  std::vector<AssetRef<Texture>> alphamaps;  // RGBA = weights of four layers each
  std::vector<TerrainLayer> layers;
  int chunkQuads = 64;  // grid cells per chunk side
  bool castShadows = true;
  bool receiveShadows = true;
  float glossiness = 0.1f;

  void visit(FieldVisitor& v) override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  // Heights 0 … 1 (clamped), `resolution` ≥ 2 per side. False, with a message, on bad input
  // (the old heights stay).
  bool setHeights(int resolution, std::span<const float> heights01);
  // Layer weights; more than kMaxLayers layers are refused.
  bool setAlphamaps(int width, int height, int layerCount, std::span<const float> weights);
  int heightmapResolution() const { return resolution_; }

  // Height above the object in metres at map position (x, z) in metres from its corner,
  // interpolated over the grid triangles as drawn; 0 outside.
  float heightAt(float x, float z) const;
  // The chunk meshes (built on demand) and the material, for tests and tools.
  const std::vector<std::shared_ptr<Mesh>>& chunks();
  const Material& material();

  void collectDrawItems(std::vector<DrawItem>& out) override;

  // Fills a terrain renderer that has no heights yet from another component on its object
  // (the physics terrain), so that both draw and collide from the same data without the
  // renderer depending on the physics. Asked once, when the terrain is first drawn. The app
  // installs it; null removes it.
  using DataProvider = std::function<void(TerrainRenderer& renderer)>;
  static void setDataProvider(DataProvider provider);

 private:
  void rebuild();
  void updateMaterial();
  void loadAuthoredMaps();
  float sample(int x, int z) const;

  int resolution_ = 0;
  std::vector<float> heights_;
  std::vector<std::shared_ptr<Texture>> controls_;  // made from setAlphamaps
  std::vector<std::shared_ptr<Mesh>> chunks_;
  std::shared_ptr<Material> material_;
  bool dirty_ = true;
  bool askedProvider_ = false;
  bool warnedLayers_ = false;
  Vec3 builtSize_{0.0f};  // the size the chunks were built for
};

}  // namespace eng
