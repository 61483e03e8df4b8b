#pragma once
// A material: a shader plus named properties. The properties the built-in shaders read are
// kept in plain fields (MaterialParams) so that drawing needs no name look-ups; any other
// name is stored as well and reads back, so game code may keep its own values on a material.
//
// Known names: "_Color", "_MainTex", "_EmissionColor", "_EmissionMap", "_NormalMap" (also
// "_BumpMap"), "_NormFactor", "_Glossiness", "_Metallic", "_TintColor", "_Intensity",
// "_Cutoff", the sky's "_SkyTint", "_HorizonColor", "_GroundColor", "_Exposure",
// "_Rotation", and the terrain's "_Control", "_Control1", "_Splat0" … "_Splat7".
//
// Copying a material gives an independent instance (a renderer's own material); sharing the
// pointer shares every change (a material asset).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace eng {

struct MaterialParams {
  Color color = Color::white;          // "_Color"
  Color tintColor = {1, 1, 1, 1};      // "_TintColor"
  Color emissionColor = Color::black;  // "_EmissionColor", added after lighting
  float intensity = 1.0f;              // "_Intensity", scales emissive shaders
  float glossiness = 0.5f;             // "_Glossiness", 0 rough … 1 mirror-like
  float metallic = 0.0f;               // "_Metallic", 0 … 1
  float normFactor = 1.0f;             // "_NormFactor", normal-map strength
  float cutoff = 0.0f;                 // "_Cutoff", alpha below it is discarded
  bool doubleSided = false;     // both faces drawn, whatever the shader says (model materials)
  bool vertexColors = false;    // vertex colours multiply the colour, whatever the shader says
  Vec2 mainTextureScale{1.0f};  // tiling of the main texture
  Vec2 mainTextureOffset{0.0f};
  std::shared_ptr<Texture> mainTexture;  // "_MainTex"
  std::shared_ptr<Texture> emissionMap;  // "_EmissionMap", multiplies the emission colour
  std::shared_ptr<Texture> normalMap;    // "_NormalMap" / "_BumpMap", tangent space
  // Sky materials.
  Color skyTint = {0.35f, 0.55f, 0.9f, 1};      // "_SkyTint", zenith colour
  Color horizonColor = {0.8f, 0.85f, 0.9f, 1};  // "_HorizonColor"
  Color groundColor = {0.35f, 0.33f, 0.3f, 1};  // "_GroundColor"
  float exposure = 1.0f;                        // "_Exposure"
  float rotation = 0.0f;                        // "_Rotation", degrees about y (panoramic sky)
  // Terrain layer blending ("Terrain/Layers"): two control maps hold the weights of up to
  // eight layers (RGBA of the first = layers 0 … 3, of the second = 4 … 7), sampled over the
  // whole terrain; each layer tiles its own texture.
  static constexpr int kMaxTerrainLayers = 8;
  std::shared_ptr<Texture> controlMaps[2];                    // "_Control", "_Control1"
  std::shared_ptr<Texture> layerTextures[kMaxTerrainLayers];  // "_Splat0" … "_Splat7"
  Vec4 layerST[kMaxTerrainLayers] =
      {};  // per layer: uv scale (xy) and offset (zw) over the terrain
  Color layerColors[kMaxTerrainLayers] = {};  // tints the layer's texture
  int layerCount = 0;
};

class Material {
 public:
  static constexpr const char* kAssetKind = "Material";
  explicit Material(const Shader* shader = nullptr, std::string name = {});
  // An independent copy; the name gets " (Instance)" appended, as renderer-owned copies show.
  Material(const Material& other);
  Material& operator=(const Material& other) = default;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  const Shader* shader() const { return shader_; }
  // A null shader is refused with a warning.
  void setShader(const Shader* shader);
  BlendMode blendMode() const { return blend_; }
  // Overrides the shader's blending (e.g. a fading standard material).
  void setBlendMode(BlendMode mode) { blend_ = mode; }

  // The main colour: "_TintColor" for shaders tinted by it, "_Color" otherwise.
  Color color() const;
  void setColor(Color c);
  const std::shared_ptr<Texture>& mainTexture() const { return params_.mainTexture; }
  void setMainTexture(std::shared_ptr<Texture> t) { params_.mainTexture = std::move(t); }

  void setColor(std::string_view property, Color c);
  Color getColor(std::string_view property) const;
  void setFloat(std::string_view property, float v);
  float getFloat(std::string_view property) const;
  void setTexture(std::string_view property, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> getTexture(std::string_view property) const;
  // True for the built-in names and for any name that was set.
  bool hasProperty(std::string_view property) const;

  const MaterialParams& params() const { return params_; }
  MaterialParams& params() { return params_; }

 private:
  struct Extra {
    std::string name;
    Color color = Color::clear;
    float value = 0.0f;
    std::shared_ptr<Texture> texture;
  };
  Extra* findExtra(std::string_view property);
  const Extra* findExtra(std::string_view property) const;
  Extra& extra(std::string_view property);

  const Shader* shader_;
  BlendMode blend_;
  std::string name_;
  MaterialParams params_;
  std::vector<Extra> extras_;
};

}  // namespace eng
