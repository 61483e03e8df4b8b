#pragma once
// The built-in shader set. A shader here is a description of how a material is drawn (lit or
// not, blending, vertex colours, which colour property tints it); the GPU backend maps each
// kind onto its programs. Shaders are looked up by name, as scene files and game code name
// them.
#include <span>
#include <string>
#include <string_view>

namespace eng {

enum class BlendMode { Opaque, AlphaBlend, Additive };
enum class ShaderKind { Surface, Sky, Ui };
enum class SkyStyle { None, Procedural, Panoramic };

class Shader {
 public:
  struct Desc {
    std::string_view name;
    ShaderKind kind = ShaderKind::Surface;
    bool lit = true;  // sun, spot and point lights, ambient and shadows apply
    BlendMode blend = BlendMode::Opaque;
    bool vertexColors = false;   // vertex colours multiply colour and opacity
    bool tintIsMain = false;     // "_TintColor" instead of "_Color" is the main colour
    bool usesIntensity = false;  // "_Intensity" scales the colour (emissive lamps)
    bool twoSided = false;
    SkyStyle sky = SkyStyle::None;
    bool terrain = false;  // albedo blended from the terrain layers by the control maps
  };

  // The built-in shader with that name, or nullptr (and a warning) when there is none.
  static const Shader* find(std::string_view name);
  // "Standard": lit, opaque, albedo colour and texture, metallic, glossiness, emission.
  static const Shader* standard();
  static std::span<const Shader> all();

  const Desc& desc() const { return desc_; }
  std::string_view name() const { return desc_.name; }

  explicit constexpr Shader(Desc d) : desc_(d) {}

 private:
  Desc desc_;
};

}  // namespace eng
