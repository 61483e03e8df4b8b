/*
 * Holds the built-in shaders in one constant table and answers lookups with pointers into it.
 * find() scans the table by name, standard() takes its first entry and all() exposes the whole of
 * it as a span. Callers never own what they get, and two lookups of the same name give the same
 * address.
 */
#include "engine/render/shader.h"

#include <array>

#include "engine/core/log.h"

namespace eng {

namespace {
using D = Shader::Desc;
// Standard must stay first, because standard() returns entry 0. Shader has no default constructor,
// so a size that differs from the number of entries does not compile. Fields left out keep the
// defaults of Desc (a lit, opaque, one-sided surface), and those given must follow its declaration
// order.
const std::array<Shader, 16> kShaders = {
    Shader(D{.name = "Standard"}),
    Shader(D{.name = "Standard (Transparent)", .blend = BlendMode::AlphaBlend}),
    // Lit, vertex colours give colour and opacity: skid marks.
    Shader(D{.name = "Lit/Vertex Color Transparent",
             .blend = BlendMode::AlphaBlend,
             .vertexColors = true}),
    Shader(D{.name = "Lit/Vertex Color", .vertexColors = true}),
    Shader(D{.name = "Unlit/Color", .lit = false}),
    Shader(D{.name = "Unlit/Texture", .lit = false}),
    Shader(D{.name = "Unlit/Transparent", .lit = false, .blend = BlendMode::AlphaBlend}),
    // Emissive lamp glass whose brightness is "_Intensity" times the colour.
    Shader(D{.name = "Unlit/Intensity", .lit = false, .usesIntensity = true}),
    // Tinted additive and alpha-blended effects: light shafts, back-light glow, particles.
    Shader(D{.name = "Particles/Additive",
             .lit = false,
             .blend = BlendMode::Additive,
             .vertexColors = true,
             .tintIsMain = true,
             .twoSided = true}),
    Shader(D{.name = "Particles/Alpha Blended",
             .lit = false,
             .blend = BlendMode::AlphaBlend,
             .vertexColors = true,
             .tintIsMain = true,
             .twoSided = true}),
    Shader(D{.name = "Lines",
             .lit = false,
             .blend = BlendMode::AlphaBlend,
             .vertexColors = true,
             .twoSided = true}),
    Shader(D{.name = "Sprites/Default",
             .lit = false,
             .blend = BlendMode::AlphaBlend,
             .vertexColors = true,
             .twoSided = true}),
    Shader(D{.name = "UI/Default",
             .kind = ShaderKind::Ui,
             .lit = false,
             .blend = BlendMode::AlphaBlend,
             .vertexColors = true,
             .twoSided = true}),
    Shader(D{.name = "Skybox/Procedural",
             .kind = ShaderKind::Sky,
             .lit = false,
             .sky = SkyStyle::Procedural}),
    Shader(D{.name = "Skybox/Panoramic",
             .kind = ShaderKind::Sky,
             .lit = false,
             .sky = SkyStyle::Panoramic}),
    Shader(D{.name = "Terrain/Layers", .terrain = true}),
};
}  // namespace

// Names must match exactly, case included. A miss logs a warning and returns null, with no
// fallback to Standard, so callers have to check the result.
const Shader* Shader::find(std::string_view name) {
  for (const Shader& s : kShaders) {
    if (s.name() == name) return &s;
  }
  Log::warning("Shader '" + std::string(name) + "' does not exist");
  return nullptr;
}

const Shader* Shader::standard() {
  return &kShaders[0];
}

std::span<const Shader> Shader::all() {
  return kShaders;
}

}  // namespace eng
