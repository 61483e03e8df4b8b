/*
 * Fills in MaterialDef presets for a few kinds of surface and converts display colours to linear
 * factors. The presets store colours as given, so callers pass them through rgba or linear first.
 */
#include "tools/modelgen/materials.h"

#include <cmath>

#include "tools/modelgen/image.h"

namespace modelgen {

namespace {

// glTF colour factors are linear; the colours written here are display (sRGB) values.
double toLinear(double c) {
  // A display value of 0.5 becomes about 0.214.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

// The colour's own alpha is ignored; the argument takes its place.
Vec4 linear(const Rgba& c, double alpha) {
  return {toLinear(c.r), toLinear(c.g), toLinear(c.b), alpha};
}

Vec4 rgba(const char* hexColour, double alpha) {
  return linear(hex(hexColour), alpha);
}

MaterialDef paint(Vec4 colour, const std::string& image) {
  MaterialDef m;
  m.baseColor = colour;
  m.metallic = 0.2;
  m.roughness = 0.35;
  m.baseColorImage = image;
  return m;
}

MaterialDef plastic(Vec4 colour, double roughness) {
  MaterialDef m;
  m.baseColor = colour;
  m.roughness = roughness;
  return m;
}

MaterialDef metal(Vec4 colour, double roughness) {
  MaterialDef m;
  m.baseColor = colour;
  m.metallic = 1.0;
  m.roughness = roughness;
  return m;
}

// The tint's alpha sets how strongly the pane covers what is behind it. Both sides are drawn, so
// it also shows from within.
MaterialDef glass(Vec4 tint) {
  MaterialDef m;
  m.baseColor = tint;
  m.roughness = 0.05;
  m.alpha = MaterialDef::Alpha::Blend;
  m.doubleSided = true;
  return m;
}

MaterialDef lens(Vec4 colour, Vec3 glow) {
  MaterialDef m;
  m.baseColor = colour;
  m.roughness = 0.15;
  m.emissive = glow;
  return m;
}

}  // namespace modelgen
