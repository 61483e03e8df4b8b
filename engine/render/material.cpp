/*
 * Stores a material's values and resolves property names to them. Three lookup helpers map known
 * names to MaterialParams fields by type; a name they don't know goes to an Extra entry, which
 * setters create on demand and getters merely search for. Each accessor consults its own type's
 * table, so setFloat("_Color", 1) makes an extra entry and leaves the colour field alone.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"

namespace eng {

namespace {
Color* colorField(MaterialParams& p, std::string_view n) {
  if (n == "_Color") return &p.color;
  if (n == "_TintColor") return &p.tintColor;
  if (n == "_EmissionColor") return &p.emissionColor;
  if (n == "_SkyTint") return &p.skyTint;
  if (n == "_HorizonColor") return &p.horizonColor;
  if (n == "_GroundColor") return &p.groundColor;
  return nullptr;
}
float* floatField(MaterialParams& p, std::string_view n) {
  if (n == "_Intensity") return &p.intensity;
  if (n == "_Glossiness") return &p.glossiness;
  if (n == "_Metallic") return &p.metallic;
  if (n == "_NormFactor") return &p.normFactor;
  if (n == "_Cutoff") return &p.cutoff;
  if (n == "_Exposure") return &p.exposure;
  if (n == "_Rotation") return &p.rotation;
  return nullptr;
}
std::shared_ptr<Texture>* textureField(MaterialParams& p, std::string_view n) {
  if (n == "_MainTex") return &p.mainTexture;
  if (n == "_EmissionMap") return &p.emissionMap;
  if (n == "_NormalMap" || n == "_BumpMap") return &p.normalMap;
  if (n == "_Control") return &p.controlMaps[0];
  if (n == "_Control1") return &p.controlMaps[1];
  // "_Splat3" yields layer 3, while "_Splat8" and "_Splat10" fail the test and end up as extra
  // values.
  if (n.size() == 7 && n.substr(0, 6) == "_Splat" && n[6] >= '0' &&
      n[6] < '0' + MaterialParams::kMaxTerrainLayers) {
    return &p.layerTextures[n[6] - '0'];
  }
  return nullptr;
}
}  // namespace

// blend_ reads the resolved shader_, which works because shader_ is declared first in the class.
Material::Material(const Shader* shader, std::string name)
    : shader_(shader ? shader : Shader::standard()),
      blend_(shader_->desc().blend),
      name_(std::move(name)) {}

// Values are copied but textures stay shared through their pointers. Copying a copy appends the
// suffix again, whereas assignment takes the name unchanged.
Material::Material(const Material& other)
    : shader_(other.shader_),
      blend_(other.blend_),
      name_(other.name_ + " (Instance)"),
      params_(other.params_),
      extras_(other.extras_) {}

void Material::setShader(const Shader* shader) {
  if (!shader) {
    Log::warning("Material '" + name_ + "': cannot set a missing shader");
    return;
  }
  shader_ = shader;
  // Drops any earlier setBlendMode override, so set the shader first and the blend mode second.
  blend_ = shader->desc().blend;
}

// Which field is the main colour depends on the current shader, so setShader can change the result
// without any colour being set.
Color Material::color() const {
  return shader_->desc().tintIsMain ? params_.tintColor : params_.color;
}

void Material::setColor(Color c) {
  (shader_->desc().tintIsMain ? params_.tintColor : params_.color) = c;
}

void Material::setColor(std::string_view property, Color c) {
  if (Color* f = colorField(params_, property)) {
    *f = c;
  } else {
    extra(property).color = c;
  }
}

// The const_cast lets one lookup table serve both access kinds; the field is only read here. An
// unknown name gives a clear colour and adds no entry.
Color Material::getColor(std::string_view property) const {
  if (Color* f = colorField(const_cast<MaterialParams&>(params_), property)) return *f;
  const Extra* e = findExtra(property);
  return e ? e->color : Color::clear;
}

void Material::setFloat(std::string_view property, float v) {
  if (float* f = floatField(params_, property)) {
    *f = v;
  } else {
    extra(property).value = v;
  }
}

float Material::getFloat(std::string_view property) const {
  if (float* f = floatField(const_cast<MaterialParams&>(params_), property)) return *f;
  const Extra* e = findExtra(property);
  return e ? e->value : 0.0f;
}

// Setting a null texture under an unknown name still creates its entry, so hasProperty then
// returns true.
void Material::setTexture(std::string_view property, std::shared_ptr<Texture> t) {
  if (auto* f = textureField(params_, property)) {
    *f = std::move(t);
  } else {
    extra(property).texture = std::move(t);
  }
}

std::shared_ptr<Texture> Material::getTexture(std::string_view property) const {
  if (auto* f = textureField(const_cast<MaterialParams&>(params_), property)) return *f;
  const Extra* e = findExtra(property);
  return e ? e->texture : nullptr;
}

bool Material::hasProperty(std::string_view property) const {
  auto& p = const_cast<MaterialParams&>(params_);
  return colorField(p, property) || floatField(p, property) || textureField(p, property) ||
         findExtra(property);
}

Material::Extra* Material::findExtra(std::string_view property) {
  for (Extra& e : extras_) {
    if (e.name == property) return &e;
  }
  return nullptr;
}

const Material::Extra* Material::findExtra(std::string_view property) const {
  return const_cast<Material*>(this)->findExtra(property);
}

// Searching first keeps names unique. The reference points into extras_ and may dangle after the
// next insertion, so use it at once.
Material::Extra& Material::extra(std::string_view property) {
  if (Extra* e = findExtra(property)) return *e;
  Extra e;
  e.name = std::string(property);
  extras_.push_back(std::move(e));
  return extras_.back();
}

}  // namespace eng
